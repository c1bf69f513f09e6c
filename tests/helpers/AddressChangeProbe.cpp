// Runs the socket manager's address-change socket in a network namespace of its own,
// so that bringing its loopback interface up changes nothing outside this process.
// Exit code 0: the change was reported and the address list read again; 77: no network
// namespace can be made here; any other: the step that failed.
#include "infra/KQSockMgr.h"
#include "infra/Trace.h"

#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

bool BringLoopbackUp()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq req;
    std::memset(&req, 0, sizeof req);
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    req.ifr_flags = short(req.ifr_flags | IFF_UP);
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    close(fd);
    return ok;
}

struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

} // namespace

int main()
{
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 && unshare(CLONE_NEWNET) != 0)
        return 77;

    CKQSockMgr mgr(DBG_NETWORK, "PROBE", E_APP_CORVANE);
    mgr.Init(30, 5, "SOFTWARE\\TARN\\Administrator\\1.0");
    if (mgr.GetNumberOfLocalIPAddress() != 0)
        return 3;  // the loopback interface of a new namespace is down and has no address

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 4;
    mgr.SetChangesSocket(
        [&](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            Posted p{message, wParam, lParam};
            return write(pipeFds[1], &p, sizeof p) == ssize_t(sizeof p);
        },
        1591);
    CKQSocket* changes = mgr.GetChangesSocket();
    if (!changes)
        return 5;
    if (!BringLoopbackUp())
        return 6;

    pollfd wait{pipeFds[0], POLLIN, 0};
    Posted p{};
    if (poll(&wait, 1, 5000) != 1 || read(pipeFds[0], &p, sizeof p) != ssize_t(sizeof p))
        return 7;
    if (p.message != 1591 || KQSOCKET(p.wParam) != changes->GetSocket() ||
        p.lParam != KQMakeSelectParam(FD_ADDRESS_LIST_CHANGE, 0))
        return 8;

    // What the owner of the window does on its own thread.
    mgr.OnKqSocketNotify(KQSOCKET(p.wParam), p.lParam);
    if (!mgr.CheckIfAddressIsLocal("127.0.0.1"))
        return 9;
    return 0;
}
