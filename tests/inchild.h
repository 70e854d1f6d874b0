#pragma once

#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process and returns its exit status (or 100 + signal).
template <class F> int InChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}
