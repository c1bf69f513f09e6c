// The simkernel program started as a process of its own on 127.0.0.2 (port 0 picks a free
// one): the port it reports, the lines it prints, signals, and its exit status.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the simkernel binary, joins its standard output and error into one pipe and reads the
// port from the first line printed, waiting up to 30 seconds. NextLine then hands out further
// lines from the same buffer, Signal and Stop act on the child, and Wait collects its exit status
// and clears the pid. A port of 0 means that the expected line did not come. The destructor waits
// for the child too.
extern char** environ;

namespace corvane::test {

class SimKernelProcess {
public:
    explicit SimKernelProcess(std::vector<std::string> args)
    {
        const std::string program = std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel";
        args.insert(args.begin(), program);
        // The pointers lead into the strings of args, so args must stay unchanged until the spawn.
        // The null entry ends the list.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to go, or read would never report the end of the
        // output after the child exits.
        close(out[1]);
        m_out = out[0];
        m_first = NextLine(std::chrono::seconds(30));
        unsigned port = 0;
        if (std::sscanf(m_first.c_str(), "simkernel: listening on 127.0.0.2:%u", &port) == 1)
            m_port = uint16_t(port);
    }
    ~SimKernelProcess()
    {
        if (m_pid > 0 && m_port)
            kill(m_pid, SIGTERM);
        Wait();
        if (m_out >= 0)
            close(m_out);
    }
    SimKernelProcess(const SimKernelProcess&) = delete;
    SimKernelProcess& operator=(const SimKernelProcess&) = delete;

    int Wait()
    {
        int status = 0;
        // A child ended by a signal has no exit code and gives -1. Later calls skip waitpid and
        // return the kept status.
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = 0;
        return m_status;
    }
    int Stop()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
        return Wait();
    }
    bool Signal(int number) const { return m_pid > 0 && kill(m_pid, number) == 0; }
    // The next line the program prints (without its line end); empty when none came in time.
    std::string NextLine(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // One read can bring several lines or part of one, so the buffer is searched before
            // more is read.
            if (const size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            // Only the time left goes to poll, so output arriving in small pieces cannot stretch
            // the limit.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (m_out < 0 || left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return {};
            char chunk[512];
            const ssize_t got = ::read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, size_t(got));
        }
    }
    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& first() const { return m_first; }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_buffer;
    std::string m_first;
    uint16_t m_port = 0;
    int m_status = -1;
};

} // namespace corvane::test
