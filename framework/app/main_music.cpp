/*
 * Keeps one current music track and picks random background titles to follow each other. When a
 * random track finishes, a callback on the music thread only sets a flag; PlayRequestedMusic,
 * called from the main loop, then starts the next one, so tracks are opened and stopped outside
 * the callback. FindBackgroundMusic must have filled the title list before a random pick can
 * succeed.
 */
#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "platform/win32/directory.h"
#include "platform/win32/handle.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kBackgroundFolder[] = "Music/Druvo/Background/";
constexpr size_t kMostTitles = 10;

// On the music thread: only marks the request.
void MusicFinishedCallback(OggInterface*, void*) {
    if (MainFramework* application = GetApplication()) application->RequestNextMusic();
}

bool SameTrack(OggInterface* track, const std::string& name) {
    const char* current = track->GetName();
    return current && win32::CompareNamesIgnoringCase(current, name) == 0;
}

}  // namespace

void MainFramework::FindBackgroundMusic(const char* folder) {
    backgroundTitles_.clear();
    win32::WIN32_FIND_DATAA found{};
    win32::HANDLE search = win32::FindFirstFileA((std::string(folder) + "*.ogg").c_str(), &found);
    if (search == win32::INVALID_HANDLE_VALUE) return;
    // Titles without the extension: the music manager adds it.
    do {
        const std::string file = found.cFileName;
        // Drops the four characters of ".ogg": "theme.ogg" becomes "theme".
        backgroundTitles_.push_back(file.substr(0, file.size() - 4));
    } while (win32::FindNextFileA(search, &found));
    win32::FindClose(search);
    std::sort(backgroundTitles_.begin(), backgroundTitles_.end(), win32::NameOrderLess);
    // Cut after sorting, so the first ten in name order stay, whatever order the search found them
    // in.
    if (backgroundTitles_.size() > kMostTitles) backgroundTitles_.resize(kMostTitles);
}

OggInterface* MainFramework::PlayMusic(const char* name, bool loop) {
    const bool random = name == nullptr;
    // With no titles the current track is left playing.
    if (random && backgroundTitles_.empty()) return nullptr;
    std::string wanted = random ? std::string() : name;
    for (;;) {
        if (random)
            wanted =
                kBackgroundFolder + backgroundTitles_[RpRandGen_Next() % backgroundTitles_.size()];
        if (!currentTrack || !SameTrack(currentTrack, wanted)) break;
        // Another draw, unless there is nothing else to draw.
        if (random && backgroundTitles_.size() > 1) continue;
        // Asking for the current track again restarts it from the beginning, unless it loops; a
        // looping track just plays on.
        if (!currentTrack->IsLooping()) {
            currentTrack->Rewind();
            currentTrack->Play(false);
        }
        return currentTrack;
    }
    StopMusic();
    currentTrack = gMusicManager ? gMusicManager->OpenStream(wanted.c_str()) : nullptr;
    if (currentTrack) {
        currentTrack->Play(loop);
        // Plain requests chain to nothing when they finish; PlayRandomMusic sets its own callback
        // after this returns.
        currentTrack->SetFinishedCallback(nullptr, nullptr);
        currentTrack->SetVolume(1.0f);
    }
    return currentTrack;
}

OggInterface* MainFramework::PlayRandomMusic() {
    OggInterface* track = PlayMusic(nullptr, false);
    if (track) track->SetFinishedCallback(MusicFinishedCallback, nullptr);
    return track;
}

void MainFramework::RequestNextMusic() { musicRequested_ = true; }

void MainFramework::PlayRequestedMusic() {
    // Reads and clears the flag in one atomic step, so a request arriving from the music thread in
    // between is not lost.
    if (musicRequested_.exchange(false)) PlayRandomMusic();
}

// The manager deletes the track once nobody holds it.
void MainFramework::StopMusic() {
    if (!currentTrack) return;
    currentTrack->Stop();
    // Gives up this class's hold, after which the pointer must not be used again.
    --currentTrack->referenceCount;
    currentTrack = nullptr;
}

void MainFramework::SetMusicPaused(bool paused) {
    if (!currentTrack) return;
    if (paused) {
        currentTrack->Pause();
    } else {
        currentTrack->Play(currentTrack->IsLooping());
    }
}
