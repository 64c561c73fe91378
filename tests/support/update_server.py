#!/usr/bin/env python3
"""An update server for tests and the demo, listening on 127.0.0.1 at a free port.

  update_server.py [--root DIR] [--fill-origin] [--https DIR --cert-ip IP]
  update_server.py --raw HEX[,HEX...] [--gap MS]
  update_server.py --raw-stall

HTTP mode serves the files below --root, and these routes of its own (generated bodies are pattern bytes:
byte i is (31 * i + 7) mod 256):
  /_/status/CODE?body=TEXT            answer CODE with the text as body
  /_/drip?chunks=N&size=S&gap=MS      200, declared length N*S, N chunks of S bytes, MS apart
  /_/short?declared=D&sent=S          200 declaring D bytes, then S bytes and the end of the connection
  /_/nolength?chunks=N&size=S&gap=MS  200 without a declared length: N chunks of S bytes, MS apart, then the end
                                      of the connection
  /_/chunked?chunks=N&size=S&gap=MS   200, chunked transfer encoding
  /_/slow/S/MS/PATH                   the file PATH below the root in pieces of S bytes, MS apart
  /_/stall?size=S                     200 declaring S bytes, then nothing more
  /_/silent                           reads the request and never answers
  /_/redirect?to=URL&code=C           redirect (302 unless C) to URL
  /_/hops/N?to=PATH                   N redirects in a row, the last to PATH
  POST to any path                    reports the body and answers 200 "posted"
With --fill-origin every "{{origin}}" in a served file whose name ends in ".xml" becomes the server's own
"http://127.0.0.1:PORT" (or https), so content made before the server starts can name files of it.
With --https the server speaks TLS with a certificate for IP (default 127.0.0.1), which it makes with the
openssl command as DIR/cert.pem (and DIR/key.pem) unless it is there already.

Raw mode answers every connection with exactly the given bytes, in pieces MS apart, and closes it;
--raw-stall accepts and reads but never answers.

Standard output, one line each: "port N" first; "request LINE" for every request line received (before it is
answered), followed by "cookie TEXT" when the request sends cookies; "body HEX" for a POST body; "synced" in
answer to "sync". Standard input: "sync", and "quit" (as the end of input) stops the server. Held connections
end when the server stops or after 60 s.
"""
import argparse
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

output_lock = threading.Lock()
stopping = threading.Event()
HOLD_SECONDS = 60


def report(line):
    with output_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def pattern(size, start=0):
    return bytes((31 * i + 7) % 256 for i in range(start, start + size))


def hold():
    stopping.wait(HOLD_SECONDS)


def make_certificate(folder, ip):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not os.path.exists(cert):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + ip,
                        "-addext", "subjectAltName=IP:" + ip],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    return cert, key


class Handler(SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    fill_origin = False

    def log_message(self, format, *args):
        pass

    def parse_request(self):
        parsed = super().parse_request()
        report("request " + self.requestline)
        if parsed and self.headers.get("Cookie"):
            report("cookie " + self.headers["Cookie"])
        return parsed

    def send_body_headers(self, code, length=None, extra=()):
        self.send_response(code)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def write(self, data, gap_ms=0):
        self.wfile.write(data)
        self.wfile.flush()
        if gap_ms:
            time.sleep(gap_ms / 1000.0)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        report("body " + body.hex())
        self.send_body_headers(200, 6)
        self.write(b"posted")

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if not url.path.startswith("/_/"):
            if self.fill_origin and url.path.endswith(".xml"):
                return self.send_filled(url.path)
            return super().do_GET()
        query = {name: values[0] for name, values in urllib.parse.parse_qs(url.query).items()}
        number = lambda name, default=0: int(query.get(name, default))
        route = url.path[3:].split("/")
        try:
            self.route(route, query, number)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True

    def file_bytes(self, path):
        """The file below the root, or None (after answering 404) when there is none."""
        try:
            with open(self.translate_path(path), "rb") as f:
                return f.read()
        except OSError:
            self.send_body_headers(404, 0)
            return None

    def send_filled(self, path):
        data = self.file_bytes(path)
        if data is not None:
            origin = "%s://127.0.0.1:%d" % ("https" if self.server.tls else "http", self.server.server_address[1])
            data = data.replace(b"{{origin}}", origin.encode())
            self.send_body_headers(200, len(data))
            self.write(data)

    def route(self, route, query, number):
        name = route[0]
        if name == "status":
            body = query.get("body", "").encode()
            self.send_body_headers(int(route[1]), len(body))
            self.write(body)
        elif name == "drip":
            chunks, size = number("chunks", 1), number("size", 1)
            self.send_body_headers(200, chunks * size)
            for i in range(chunks):
                self.write(pattern(size, i * size), number("gap"))
        elif name == "short":
            self.send_body_headers(200, number("declared"))
            self.write(pattern(number("sent")))
        elif name == "nolength":
            chunks, size = number("chunks", 1), number("size", 1)
            self.send_body_headers(200)
            for i in range(chunks):
                self.write(pattern(size, i * size), number("gap"))
        elif name == "chunked":
            chunks, size = number("chunks", 1), number("size", 1)
            self.send_body_headers(200, None, [("Transfer-Encoding", "chunked")])
            for i in range(chunks):
                self.write(b"%x\r\n" % size + pattern(size, i * size) + b"\r\n", number("gap"))
            self.write(b"0\r\n\r\n")
        elif name == "slow" and len(route) > 3:
            size, gap = max(1, int(route[1])), int(route[2])
            data = self.file_bytes("/" + "/".join(route[3:]))
            if data is not None:
                self.send_body_headers(200, len(data))
                for start in range(0, len(data), size):
                    self.write(data[start:start + size], gap)
        elif name == "stall":
            self.send_body_headers(200, number("size", 100))
            self.wfile.flush()
            hold()
        elif name == "silent":
            hold()
            self.close_connection = True
        elif name == "redirect":
            self.send_body_headers(number("code", 302), 0, [("Location", query["to"])])
        elif name == "hops":
            left = int(route[1])
            target = query.get("to", "/") if left <= 1 else "/_/hops/%d?to=%s" % (
                left - 1, urllib.parse.quote(query.get("to", "/"), safe=""))
            self.send_body_headers(302, 0, [("Location", target)])
        else:
            self.send_body_headers(404, 0)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    tls = None

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a stalled client holds up no other.
        if not self.tls:
            return super().finish_request(request, client_address)
        try:
            secure = self.tls.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(secure, client_address)
        finally:
            secure.settimeout(2)
            try:
                secure.unwrap()
            except (ssl.SSLError, OSError, ValueError):
                pass
            secure.close()

    def handle_error(self, request, client_address):
        pass


def read_request(connection):
    data = b""
    connection.settimeout(5)
    try:
        while b"\r\n\r\n" not in data and len(data) < 65536:
            piece = connection.recv(4096)
            if not piece:
                break
            data += piece
    except OSError:
        pass
    return data


def serve_raw(listener, pieces, gap_ms, stall):
    def answer(connection):
        with connection:
            request = read_request(connection)
            report("request " + request.split(b"\r\n", 1)[0].decode("latin-1"))
            if stall:
                hold()
                return
            try:
                for i, piece in enumerate(pieces):
                    if i and gap_ms:
                        time.sleep(gap_ms / 1000.0)
                    connection.sendall(piece)
                connection.shutdown(socket.SHUT_WR)
                read_request(connection)
            except OSError:
                pass

    while not stopping.is_set():
        try:
            connection, _ = listener.accept()
        except OSError:
            return
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=answer, args=(connection,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--fill-origin", action="store_true")
    parser.add_argument("--https")
    parser.add_argument("--cert-ip", default="127.0.0.1")
    parser.add_argument("--raw")
    parser.add_argument("--gap", type=int, default=0)
    parser.add_argument("--raw-stall", action="store_true")
    options = parser.parse_args()

    if options.raw is not None or options.raw_stall:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        pieces = [bytes.fromhex(piece) for piece in (options.raw or "").split(",") if piece]
        threading.Thread(target=serve_raw, args=(listener, pieces, options.gap, options.raw_stall),
                         daemon=True).start()
        port = listener.getsockname()[1]
        stop = listener.close
    else:
        root = os.path.abspath(options.root)
        Handler.fill_origin = options.fill_origin
        server = Server(("127.0.0.1", 0), lambda *args: Handler(*args, directory=root))
        if options.https:
            cert, key = make_certificate(options.https, options.cert_ip)
            server.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            server.tls.load_cert_chain(cert, key)
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
        port = server.server_address[1]
        stop = server.shutdown

    report("port %d" % port)
    for line in sys.stdin:
        command = line.strip()
        if command == "sync":
            report("synced")
        elif command == "quit":
            break
    stopping.set()
    stop()


if __name__ == "__main__":
    main()
