#!/usr/bin/env python3
"""A stand-in game server for tests, listening on the loopback interface.

It writes one line per event to standard output:
  port N         first, the port it listens on
  accepted       a client connected
  frame HEX      a complete frame the client sent (the 16-bit little-endian length counts the whole frame)
  sent           the bytes of the last send/trickle command are written
  closed         the client socket was closed on request
  eof            the client closed its end
and reads one command per line from standard input:
  send HEX       writes the bytes to the client at once
  trickle HEX    writes them one byte at a time, a little apart, so they arrive in pieces
  close          closes the client socket
  quit           ends; so does the end of standard input
"""
import select
import socket
import sys
import time


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def cut_frames(buffer):
    """Reports every complete frame at the front of buffer; answers the bytes left."""
    while len(buffer) >= 2:
        length = buffer[0] | (buffer[1] << 8)
        if length < 2:
            report("junk " + buffer.hex())
            return b""
        if len(buffer) < length:
            break
        report("frame " + buffer[:length].hex())
        buffer = buffer[length:]
    return buffer


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    report("port %d" % listener.getsockname()[1])
    client = None
    received = b""
    commands = b""
    stdin = sys.stdin.buffer.raw
    while True:
        watched = [listener, stdin] + ([client] if client else [])
        readable = select.select(watched, [], [])[0]
        if listener in readable:
            if client:
                client.close()
            client, _ = listener.accept()
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            received = b""
            report("accepted")
        if client and client in readable:
            try:
                data = client.recv(65536)
            except OSError:
                data = b""
            if not data:
                client.close()
                client = None
                report("eof")
            else:
                received = cut_frames(received + data)
        if stdin in readable:
            chunk = stdin.read(65536)
            if not chunk:
                return
            commands += chunk
            while b"\n" in commands:
                line, commands = commands.split(b"\n", 1)
                word, _, argument = line.decode().strip().partition(" ")
                if word == "quit":
                    return
                if word == "close" and client:
                    client.close()
                    client = None
                    report("closed")
                elif word in ("send", "trickle") and client:
                    data = bytes.fromhex(argument)
                    if word == "send":
                        client.sendall(data)
                    else:
                        for byte in data:
                            client.sendall(bytes([byte]))
                            time.sleep(0.002)
                    report("sent")


if __name__ == "__main__":
    main()
