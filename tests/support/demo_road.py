#!/usr/bin/env python3
"""The start-up road of the demo: the host on a run folder of its own against the update server, on 127.0.0.1.

  demo_road.py prepare --run DIR --resources DIR
      A fresh run folder: DIR/resources, a copy of the installed resources (the network settings are the run's
      own, so the installed ones stay as built), and an empty store DIR/store.
  demo_road.py launch --run DIR --port N --host PROGRAM --datafile TOOL [--until TEXT] [HOST FLAG...]
      Writes the run's network settings for the update server at 127.0.0.1:N, then becomes the host on the run
      folder (exec, so whoever started this process sees the host's own end, signals included). With --until the
      host runs as a child whose output is passed on, and is killed (SIGKILL, as a phone's task killer ends an
      application) once a line of it holds TEXT, which ends this process with 0; a host that ends before that
      ends this process the same way (its exit status, or the signal that ended it raised here too).
  demo_road.py demo --run DIR --resources DIR --server DIR --host PROGRAM --datafile TOOL --report TOOL
                    --shots DIR [GAME OPTION...] [HOST FLAG...]
      prepare, the update server (update_server.py --fill-origin) on a free port serving DIR, the demo's game
      server (demo_game.py: the loopback peer on its scenario) and its settings script, launch with the player's
      steps, then both servers stopped, also when the host fails, what the game server received and the update
      server's request log printed. The stages' screenshots and the game server's log go to the shots folder.
      Exits with the host's status.
  demo_road.py serve --run DIR --resources DIR --server DIR --datafile TOOL --report TOOL --shots DIR
                     [GAME OPTION...] [HOST FLAG...]
      As demo, for a program that runs the library itself (the demo benchmark): instead of starting the host it
      prints the host's flags, one "flag F" line each (a line feed in a flag written as \\n), then "ready", and
      keeps both servers until "quit" or the end of its input.

The host runs with the road's flags (ROAD_FLAGS: the store channel whose version list the server holds, the
application version code the list's entries need, frames paced to the wall clock) and then the given ones. The
network settings are enciphered with the datafile tool, which takes the key from the environment (DATA_FILE_KEY)
or its build, as the host's library does.
"""
import argparse
import contextlib
import os
import re
import shutil
import subprocess
import sys
import threading

import demo_game

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SETTINGS = os.path.join(SOURCE, "demo", "data", "network_config")
ROAD_FLAGS = ["--channel", "shop", "--version-code", "27", "--realtime"]
SERVER_STOP_SECONDS = 10


def prepare(run, resources):
    shutil.rmtree(run, ignore_errors=True)
    shutil.copytree(resources, os.path.join(run, "resources"))
    os.makedirs(os.path.join(run, "store"))


def settings_text(port):
    """The demo's network settings with the update server's address put in."""
    with open(SETTINGS, encoding="utf-8") as f:
        text = f.read()
    line = '"UpdateUrl" = "http://127.0.0.1:%d/update";' % port
    return re.sub(r'^"UpdateUrl"\s*=.*$', lambda _: line, text, flags=re.MULTILINE)


def write_settings(run, datafile, port):
    plain = os.path.join(run, "network_config.txt")
    with open(plain, "w", encoding="utf-8") as f:
        f.write(settings_text(port))
    name = subprocess.run([datafile, "name", "network_config"], check=True, capture_output=True,
                          text=True).stdout.strip()
    subprocess.run([datafile, "encipher", plain, os.path.join(run, "resources", name)], check=True)


def host_command(run, host, flags):
    return [host, "--resources", os.path.join(run, "resources"), "--store", os.path.join(run, "store")] + \
        ROAD_FLAGS + flags


def run_until(command, text):
    host = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    seen = False
    for line in host.stdout:
        sys.stdout.buffer.write(line)
        sys.stdout.flush()
        if text.encode() in line:
            seen = True
            host.kill()
            break
    host.stdout.close()
    host.wait()
    if seen:
        return 0
    if host.returncode < 0:
        os.kill(os.getpid(), -host.returncode)
    return host.returncode


class Server:
    """update_server.py in a child process; its request lines are kept as they come."""

    def __init__(self, root):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "update_server.py"), "--root", root, "--fill-origin"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline().split()
        self.port = int(first[1]) if len(first) == 2 and first[0] == "port" else 0
        self.requests = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            if line.startswith("request "):
                self.requests.append(line[len("request "):].rstrip("\n"))

    def stop(self):
        demo_game.stop_child(self.process, self.reader, SERVER_STOP_SECONDS)


@contextlib.contextmanager
def servers(options):
    """prepare, the update server and the demo's game server started and named in the run's settings; yields the
    player's steps as host flags, or None when a server did not start. Both are stopped at the end, what the game
    server received and the update server's request log printed."""
    prepare(options.run, options.resources)
    server = Server(options.server)
    game = None
    try:
        if not server.port:
            print("demo: the update server did not start", file=sys.stderr)
            yield None
            return
        write_settings(options.run, options.datafile, server.port)
        game, steps = demo_game.start(options, os.path.join(options.run, "resources"), options.datafile)
        yield steps if game else None
    finally:
        server.stop()
        if game:
            demo_game.finish(game)
        print("demo: the update server's request log:")
        for request in server.requests:
            print("  " + request)


def demo(options, flags):
    with servers(options) as steps:
        if steps is None:
            return 1
        return subprocess.run(host_command(options.run, options.host, flags + steps)).returncode


def serve(options, flags):
    """For a run inside another program: the host's flags a line each ("flag F"), then "ready"; the servers stay
    until "quit" or the end of standard input."""
    with servers(options) as steps:
        if steps is None:
            return 1
        for flag in host_command(options.run, "", flags + steps)[1:]:
            print("flag " + flag.replace("\n", "\\n"))
        print("ready", flush=True)
        for line in sys.stdin:
            if line.strip() == "quit":
                break
        return 0


def main():
    parser = argparse.ArgumentParser(allow_abbrev=False)
    parser.add_argument("mode", choices=["prepare", "launch", "demo", "serve"])
    parser.add_argument("--run", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--server")
    parser.add_argument("--port", type=int)
    parser.add_argument("--host")
    parser.add_argument("--datafile")
    parser.add_argument("--until")
    demo_game.add_arguments(parser)
    options, flags = parser.parse_known_args()
    # The host's folders are absolute, whatever folder it runs in.
    options.run = os.path.abspath(options.run)
    needed = {"prepare": ["resources"], "launch": ["port", "host", "datafile"],
              "demo": ["resources", "server", "host", "datafile", "report", "shots"],
              "serve": ["resources", "server", "datafile", "report", "shots"]}[options.mode]
    missing = [name for name in needed if getattr(options, name) is None]
    if missing:
        parser.error("%s needs --%s" % (options.mode, " --".join(missing)))
    if options.mode == "prepare":
        prepare(options.run, options.resources)
        return 0
    if options.mode == "launch":
        write_settings(options.run, options.datafile, options.port)
        command = host_command(options.run, options.host, flags)
        if options.until:
            return run_until(command, options.until)
        os.execv(command[0], command)
    return demo(options, flags) if options.mode == "demo" else serve(options, flags)


if __name__ == "__main__":
    sys.exit(main())
