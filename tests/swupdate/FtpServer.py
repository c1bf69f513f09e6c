# An FTP server for the upload tests: one user with a home folder, on the address given and
# a port of its own choosing, which it prints on its first line once it listens.
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

address, home, user, password = sys.argv[1:5]
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
server = FTPServer((address, 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
