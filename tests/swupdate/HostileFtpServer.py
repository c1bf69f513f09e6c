# An FTP server that misbehaves as the upload tests ask, on the address given and a port of
# its own choosing, which it prints on its first line once it listens:
#   silent  accepts and never answers
#   short   keeps only the first 64 KiB of an upload, yet answers 226 and tells SIZE truly
#   record  keeps what it is sent
#   norename  keeps what it is sent but refuses every rename
# Every command line it receives is appended to the log file, one a line, and each
# connection it accepts as "(connected)".
import os
import socket
import socketserver
import sys
import threading
import time

mode, address, home, log = sys.argv[1:5]
KEEP = 64 * 1024
log_lock = threading.Lock()


def local(name):
    # The remote name is one name in the home folder, as the uploads build it.
    return os.path.join(home, name.replace("/", "_"))


class Session(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write((text + "\r\n").encode())
        self.wfile.flush()

    def handle(self):
        with log_lock, open(log, "a") as f:
            f.write("(connected)\n")
        if mode == "silent":
            while self.rfile.read(1):
                pass
            return
        self.data_to = None
        self.reply("220 ready")
        for raw in self.rfile:
            line = raw.decode("latin-1").rstrip("\r\n")
            with log_lock, open(log, "a") as f:
                f.write(line + "\n")
            verb, _, arg = line.partition(" ")
            verb = verb.upper()
            if verb == "USER":
                self.reply("331 password")
            elif verb == "PASS":
                self.reply("230 in")
            elif verb == "PWD":
                self.reply('257 "/"')
            elif verb in ("TYPE", "MODE", "STRU"):
                self.reply("200 ok")
            elif verb == "EPRT":
                parts = arg.split(arg[0])
                self.data_to = (parts[2], int(parts[3]))
                self.reply("200 ok")
            elif verb == "PORT":
                n = arg.split(",")
                self.data_to = (".".join(n[:4]), int(n[4]) * 256 + int(n[5]))
                self.reply("200 ok")
            elif verb == "STOR":
                self.reply("150 go")
                data = socket.create_connection(self.data_to)
                kept = bytearray()
                while True:
                    chunk = data.recv(65536)
                    if not chunk:
                        break
                    if mode != "short" or len(kept) < KEEP:
                        kept += chunk
                data.close()
                if mode == "short":
                    kept = kept[:KEEP]
                with open(local(arg), "wb") as f:
                    f.write(kept)
                self.reply("226 stored")
            elif verb == "SIZE":
                try:
                    self.reply("213 %d" % os.path.getsize(local(arg)))
                except OSError:
                    self.reply("550 no such file")
            elif verb == "RNFR":
                self.rename_from = local(arg)
                self.reply("350 go on")
            elif verb == "RNTO":
                if mode == "norename":
                    self.reply("550 rename refused")
                    continue
                os.rename(self.rename_from, local(arg))
                self.reply("250 renamed")
            elif verb == "DELE":
                try:
                    os.remove(local(arg))
                    self.reply("250 deleted")
                except OSError:
                    self.reply("550 no such file")
            elif verb == "QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("502 not here")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server((address, 0), Session)
print(server.server_address[1], flush=True)
server.serve_forever()
