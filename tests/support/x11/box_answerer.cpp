/*
 * Runs the answering program as a child process joined by two pipes: closing the first tells it
 * that the box call has returned, the second brings its lines back. The constructor blocks until a
 * first line or the end of the output. Finish then reads one line of seven numbers and one line of
 * failure text, and reaps the child; a later call, such as the destructor's, just returns the
 * stored result.
 */
#include "tests/support/x11/box_answerer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

namespace test {

BoxAnswerer::BoxAnswerer(const std::string& caption, BoxAnswer answer) {
    int toWatcher[2] = {-1, -1};
    int fromWatcher[2] = {-1, -1};
    // Close-on-exec keeps the child from inheriting the write end of its own input, which would
    // hide the end of file; the dup2 copies below stay open.
    if (pipe2(toWatcher, O_CLOEXEC) != 0 || pipe2(fromWatcher, O_CLOEXEC) != 0) {
        failure_ = "no pipe for the answering program";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toWatcher[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWatcher[1], STDOUT_FILENO);
    const std::string owner = std::to_string(getpid());
    const char* arguments[] = {VELLORAN_ANSWER_BOX, caption.c_str(), NameOf(answer), owner.c_str(),
                               nullptr};
    if (posix_spawn(&watcher_, VELLORAN_ANSWER_BOX, &actions, nullptr,
                    const_cast<char* const*>(arguments), environ) != 0) {
        watcher_ = -1;
        failure_ = "the answering program " VELLORAN_ANSWER_BOX " did not start";
    }
    posix_spawn_file_actions_destroy(&actions);
    close(toWatcher[0]);
    // With this copy closed, ReadLine sees the end of file if the child dies.
    close(fromWatcher[1]);
    finished_ = toWatcher[1];
    answer_ = fromWatcher[0];
    connected_ = watcher_ > 0 && ReadLine() == "ready";
}

BoxAnswerer::~BoxAnswerer() {
    Finish();
    if (answer_ >= 0) close(answer_);
}

std::string BoxAnswerer::Finish() {
    if (watcher_ <= 0) return failure_;
    close(finished_);
    finished_ = -1;
    std::istringstream box(ReadLine());
    box >> drawn_.width >> drawn_.height >> drawn_.messageLeft >> drawn_.messageRight >>
        drawn_.messageDigest >> drawn_.buttonX >> drawn_.buttonY;
    failure_ = ReadLine();
    int status = 0;
    waitpid(watcher_, &status, 0);
    watcher_ = -1;
    if (!box && connected_)
        failure_ =
            "the answering program ended without its answer, status " + std::to_string(status);
    return failure_;
}

std::string BoxAnswerer::ReadLine() {
    std::string line;
    char c = 0;
    while (read(answer_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace test
