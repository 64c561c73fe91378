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
  answered N     with --scenario, the N frames the scenario sends back for the frame just reported are written
and reads one command per line from standard input:
  send HEX       writes the bytes to the client at once
  trickle HEX    writes them one byte at a time, a little apart, so they arrive in pieces
  close          closes the client socket
  quit           ends; so does the end of standard input

With --scenario FILE --report TOOL it also answers the client by itself. The file is readable text: a line
"when MESSAGE" names a message the client sends, and the MESSAGE lines after it, up to the next "when", are sent
back in order each time such a message arrives. MESSAGE is one message line of the report tool's text form (the
command, then typed fields); a "when" matches a received frame whose command and body begin with its bytes, so
it may give only the command or the first fields. The first "when" that matches answers; --scenario may be
given more than once, the files' rules taken in that order. "#" starts a comment outside a quoted text, as in
the report tool's text. Each line is turned into bytes by `TOOL body`; a reply line
"close" closes the client socket instead, after the replies before it (reported as "answered N", then
"closed").
"""
import os
import subprocess
import tempfile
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


def message_bytes(tool, line):
    """The command and body of one message line, as the report tool makes them."""
    with tempfile.TemporaryDirectory() as folder:
        text, out = os.path.join(folder, "line.txt"), os.path.join(folder, "line.bin")
        with open(text, "w", encoding="utf-8") as f:
            f.write(line + "\n")
        result = subprocess.run([tool, "body", text, out], capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit("loopback_peer: %s" % result.stderr.strip())
        with open(out, "rb") as f:
            return f.read()


def without_comment(line):
    """The line up to a "#" outside a quoted text."""
    quoted = escaped = False
    for at, char in enumerate(line):
        if escaped:
            escaped = False
        elif quoted and char == "\\":
            escaped = True
        elif char == '"':
            quoted = not quoted
        elif char == "#" and not quoted:
            return line[:at]
    return line


def read_scenario(path, tool):
    """The scenario's rules in file order: (the bytes a received frame begins with after its length, the frames
    sent back, None where the client is closed)."""
    rules = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = without_comment(line).strip()
            if not line:
                continue
            word, _, rest = line.partition(" ")
            if word == "when":
                rules.append((message_bytes(tool, rest), []))
            elif not rules:
                raise SystemExit("loopback_peer: %s:%d: a reply before the first \"when\"" % (path, number))
            elif line == "close":
                rules[-1][1].append(None)
            else:
                body = message_bytes(tool, line)
                rules[-1][1].append(struct.pack("<H", len(body) + 2) + body)
    return rules


def answer(rules, frame):
    """The frames the first matching rule sends back for the frame; none when no rule matches."""
    for prefix, replies in rules:
        if frame[2:].startswith(prefix):
            return replies
    return []


def cut_frames(buffer, decode):
    """Reports every complete frame at the front of buffer; answers those frames and the bytes left."""
    frames = []
    while len(buffer) >= 2:
        length = buffer[0] | (buffer[1] << 8)
        if length < 2:
            report("junk " + buffer.hex())
            return frames, b""
        if len(buffer) < length:
            break
        frame = buffer[:length]
        report("frame " + frame.hex())
        if decode and length >= 4 and struct.unpack_from("<H", frame, 2)[0] == TALK:
            report(decode_talk(frame))
        frames.append(frame)
        buffer = buffer[length:]
    return frames, buffer


def respond(client, rules, frames):
    """Sends what the scenario answers to each frame; False once a reply closed the client."""
    for frame in frames:
        replies = answer(rules, frame)
        sent = replies[:replies.index(None)] if None in replies else replies
        if sent:
            client.sendall(b"".join(sent))
            report("answered %d" % len(sent))
        if None in replies:
            client.close()
            report("closed")
            return False
    return True


def main():
    arguments = sys.argv[1:]
    decode = "--decode-talk" in arguments
    # Several scenarios may be given: their rules are read in the order given, so an earlier file's "when" wins.
    rules = []
    for index, argument in enumerate(arguments):
        if argument == "--scenario":
            rules += read_scenario(arguments[index + 1], arguments[arguments.index("--report") + 1])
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
                frames, received = cut_frames(received + data, decode)
                if not respond(client, rules, frames):
                    client = None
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
