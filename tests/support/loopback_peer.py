#!/usr/bin/env python3
"""A stand-in game server for tests, listening on the loopback interface.

It writes one line per event to standard output:
  port N         first, the port it listens on
  accepted       a client connected
  frame HEX      a complete frame the client sent (the 16-bit little-endian length counts the whole frame)
  talk F=HEX ... with --decode-talk, after each frame of command 1004: its fields read with struct, each
                 text as the hex of its bytes: action=N, then name=, target=, text=, info= as far as the
                 body holds them, "cut" when a field is cut short, rest=HEX for bytes after the last field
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
import struct
import sys
import time

TALK = 1004
TALK_TEXTS = ("name", "target", "text", "info")


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def decode_talk(frame):
    """The fields of a 1004 frame: a signed 16-bit action, then four texts of a 16-bit length and the bytes,
    all little-endian, read with struct alone."""
    body = frame[4:]
    if len(body) < 2:
        return "talk cut"
    fields = ["action=%d" % struct.unpack_from("<h", body, 0)[0]]
    at = 2
    for name in TALK_TEXTS:
        if at == len(body):
            break
        if at + 2 > len(body):
            return "talk " + " ".join(fields + ["cut"])
        (length,) = struct.unpack_from("<H", body, at)
        at += 2
        if at + length > len(body):
            return "talk " + " ".join(fields + ["cut"])
        (text,) = struct.unpack_from("<%ds" % length, body, at)
        at += length
        fields.append("%s=%s" % (name, text.hex()))
    if at < len(body):
        fields.append("rest=" + body[at:].hex())
    return "talk " + " ".join(fields)


def cut_frames(buffer, decode):
    """Reports every complete frame at the front of buffer; answers the bytes left."""
    while len(buffer) >= 2:
        length = buffer[0] | (buffer[1] << 8)
        if length < 2:
            report("junk " + buffer.hex())
            return b""
        if len(buffer) < length:
            break
        frame = buffer[:length]
        report("frame " + frame.hex())
        if decode and length >= 4 and struct.unpack_from("<H", frame, 2)[0] == TALK:
            report(decode_talk(frame))
        buffer = buffer[length:]
    return buffer


def main():
    decode = "--decode-talk" in sys.argv[1:]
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
                received = cut_frames(received + data, decode)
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
