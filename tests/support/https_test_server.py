#!/usr/bin/env python3
"""A small HTTPS server for the tests, listening on 127.0.0.1 only.

    https_test_server.py WORKDIR [--lifetime SECONDS]

Makes a throw-away CA and a server certificate for 127.0.0.1 in WORKDIR with openssl, listens on a free port
and prints one line "READY <port> <path of the CA certificate>". It serves until its standard input closes or
its lifetime (default 300 s) ends, whichever comes first.

Replies come from WORKDIR/script.json, read again for every request: an object whose keys are
"METHOD /path" and whose values are {"status": int, "body": str, "stall": seconds}. With "stall" the server
reads the request, then waits that long (at most 30 s) and closes the connection without an answer. A request
without a scripted reply gets a 404 page.

Every request is appended to WORKDIR/requests.jsonl as {"method", "path", "headers": [[name, value], ...] in
the order received, "body"} before it is answered.
"""
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time

NOT_FOUND = "<html><body><h1>404 Not Found</h1></body></html>"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Galley test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    openssl("req", "-new", *curve, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1", cwd=folder)
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext", cwd=folder)
    return os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 30
    workdir = ""
    lock = threading.Lock()

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {"method": self.command, "path": self.path,
                  "headers": [[name, value] for name, value in self.headers.items()],
                  "body": body.decode("utf-8", "replace")}
        with Handler.lock:
            with open(os.path.join(self.workdir, "requests.jsonl"), "a", encoding="utf-8") as log:
                log.write(json.dumps(record) + "\n")
            try:
                with open(os.path.join(self.workdir, "script.json"), encoding="utf-8") as f:
                    script = json.load(f)
            except FileNotFoundError:
                script = {}
        reply = script.get(f"{self.command} {self.path}")
        if reply is None:
            reply = {"status": 404, "body": NOT_FOUND}
        if reply.get("stall"):
            time.sleep(min(float(reply["stall"]), 30.0))
            self.close_connection = True
            return
        payload = reply.get("body", "").encode("utf-8")
        self.send_response(int(reply.get("status", 200)))
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def log_message(self, format, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (ConnectionError, ssl.SSLError, TimeoutError, OSError):
            pass


def main():
    workdir = os.path.abspath(sys.argv[1])
    lifetime = 300.0
    if len(sys.argv) > 3 and sys.argv[2] == "--lifetime":
        lifetime = float(sys.argv[3])
    ca, cert, key = make_certificates(workdir)

    Handler.workdir = workdir
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    # The handshake runs in the request's thread, so a client that stalls in it holds up nobody else.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    def stop_when_stdin_closes():
        sys.stdin.read()
        server.shutdown()

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    threading.Timer(lifetime, server.shutdown).start()
    print(f"READY {server.server_address[1]} {ca}", flush=True)
    server.serve_forever(poll_interval=0.1)
    os._exit(0)


if __name__ == "__main__":
    main()
