// Reading a movie's packets: the sound is decoded as it is read, which may be
// ahead of the pictures; their packets wait in a queue until decoded.

#include "platform/movie/movie_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bink {

namespace {

void Push(BinkMovie& movie) {
    AVPacket*& slot = movie.queue[(movie.queueFirst + movie.queueCount) % kMaxQueuedPackets];
    if (!slot) slot = av_packet_alloc();
    if (!slot) {
        av_packet_unref(movie.packet);
        return;
    }
    av_packet_move_ref(slot, movie.packet);
    ++movie.queueCount;
}

// Reads one packet: sound decoded, a picture's queued (while there is room),
// any other dropped. False once the data has ended.
bool ReadPacket(BinkMovie& movie) {
    if (movie.fileEnded) return false;
    if (av_read_frame(movie.format, movie.packet) < 0) {
        movie.fileEnded = true;
        Sound_End(movie);
        return false;
    }
    if (movie.packet->stream_index == movie.videoStream && !movie.picturesDone &&
        movie.queueCount < kMaxQueuedPackets) {
        Push(movie);
        return true;
    }
    Sound_Packet(movie, movie.packet);
    av_packet_unref(movie.packet);
    return true;
}

}  // namespace

void Demux_ReadAhead(BinkMovie& movie, MovieClock::duration until) {
    while (Sound_Wanted(movie, until) &&
           (movie.picturesDone || movie.queueCount < kMaxQueuedPackets) && ReadPacket(movie)) {
    }
}

AVPacket* Demux_NextPicturePacket(BinkMovie& movie) {
    while (movie.queueCount == 0)
        if (!ReadPacket(movie)) return nullptr;
    AVPacket* packet = movie.queue[movie.queueFirst];
    movie.queueFirst = (movie.queueFirst + 1) % kMaxQueuedPackets;
    --movie.queueCount;
    return packet;
}

void Demux_DropPictures(BinkMovie& movie) {
    movie.picturesDone = true;
    for (; movie.queueCount > 0; --movie.queueCount) {
        av_packet_unref(movie.queue[movie.queueFirst]);
        movie.queueFirst = (movie.queueFirst + 1) % kMaxQueuedPackets;
    }
}

void Demux_Release(BinkMovie& movie) {
    for (AVPacket*& packet : movie.queue) av_packet_free(&packet);
    movie.queueCount = 0;
}

}  // namespace bink
