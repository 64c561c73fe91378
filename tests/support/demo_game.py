"""The demo game's part of a demo run: its game server and the player's steps.

The game server is loopback_peer.py playing a scenario (demo/server/scenario.txt by default); the run writes
the demo's server settings script (common/config/game/server.lua) with the server's port into the run's
resources, enciphered with the datafile tool. The player's steps are host flags timed by the marks the scripts
log ("mark login" and so on, MARK+N: N frames after the mark), so they do not depend on how long the start-up
took: type a name and log in, open the chat, type a line, close the chat, start the battle, with a screenshot
at each stage. Every frame the game server receives is written to a log as the peer reports it.
"""
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SCENARIO = os.path.join(SOURCE, "demo", "server", "scenario.txt")
SETTINGS_SCRIPT = os.path.join("common", "config", "game", "server.lua")
PEER_STOP_SECONDS = 10
STAGES = ("login", "main", "chat", "battle", "back")

# Places on the host's 1334x750 window in screen points (y down), as demo/scripts/game/ui.lua lays them out.
NAME_EDIT = (667, 347)
LOGIN_BUTTON = (667, 463)
CHAT_BUTTON = (1184, 154)
BATTLE_BUTTON = (1184, 264)
CHAT_MESSAGE_EDIT = (180, 639)
CHAT_CLOSE_BUTTON = (420, 639)
# The second main-scene screenshot, this many frames after the first: the animation's frames last 15.
ANIMATION_GAP = 20


def tap(mark, after, point):
    x, y = point
    return ["--touch", "%s+%d,began,%g,%g" % (mark, after, x, y),
            "--touch", "%s+%d,ended,%g,%g" % (mark, after + 2, x, y)]


def shot(mark, after, folder, name):
    return ["--screenshot-at", "%s+%d,%s" % (mark, after, os.path.join(folder, name + ".png"))]


def stage_flags(shots, name, line, last_stage):
    """The host flags of the player's steps up to the stage `last_stage`, in the order they happen; an empty name
    presses the login button without typing one."""
    flags = shot("login", 20, shots, "login") + tap("login", 25, NAME_EDIT)
    if name:
        flags += ["--type", "login+35,%s" % name]
    flags += tap("login", 45, LOGIN_BUTTON)
    if last_stage == "login":
        return flags + shot("login", 90, shots, "login-pressed")
    flags += shot("main", 30, shots, "main") + shot("main", 30 + ANIMATION_GAP, shots, "main-later")
    if last_stage == "main":
        return flags
    flags += tap("main", 60, CHAT_BUTTON)
    flags += tap("chat", 40, CHAT_MESSAGE_EDIT) + ["--type", "chat+50,%s" % line, "--type", "chat+55,\n"]
    flags += shot("echo", 30, shots, "chat") + tap("echo", 35, CHAT_CLOSE_BUTTON)
    if last_stage == "chat":
        return flags
    flags += tap("echo", 60, BATTLE_BUTTON) + shot("battle", 90, shots, "battle")
    if last_stage == "battle":
        return flags
    return flags + shot("back", 30, shots, "back")


def write_settings(resources, datafile, port):
    """The server settings script naming the game server at 127.0.0.1:port, enciphered into the resources."""
    target = os.path.join(resources, SETTINGS_SCRIPT)
    plain = target + ".txt"
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(plain, "w", encoding="utf-8") as f:
        f.write('GAME_SERVER_HOST = "127.0.0.1"\nGAME_SERVER_PORT = %d\n' % port)
    try:
        subprocess.run([datafile, "encipher", plain, target], check=True)
    finally:
        os.remove(plain)


def stop_child(process, reader, seconds):
    """Tells a server child that reads "quit" on its standard input to end, kills it when it does not within the
    seconds, and waits for the thread reading its output."""
    try:
        process.communicate("quit\n", timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    reader.join(seconds)


class GameServer:
    """loopback_peer.py playing the scenario in a child process; every line it reports goes to the log."""

    def __init__(self, scenarios, report, log):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "loopback_peer.py"), "--decode-talk", "--report", report]
            + [word for path in scenarios for word in ("--scenario", path)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline().split()
        self.port = int(first[1]) if len(first) == 2 and first[0] == "port" else 0
        self.log = open(log, "w", encoding="utf-8")
        self.lines = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            self.log.write(line)
            self.log.flush()

    def stop(self):
        stop_child(self.process, self.reader, PEER_STOP_SECONDS)
        self.log.close()

    def received(self):
        """The frames the client sent, each with its decoded chat fields when it has them."""
        return [line for line in self.lines if line.startswith(("frame ", "talk "))]


def add_arguments(parser):
    """The demo game's options of the driver."""
    parser.add_argument("--report", help="the report tool, which turns the scenario's lines into frames")
    parser.add_argument("--shots", help="the folder of the stages' screenshots and the game server's log")
    parser.add_argument("--scenario", action="append",
                        help="the game server's scenario (the demo's by default); several are read in order")
    parser.add_argument("--name", default="Demo", help="the player's name ('' presses the login without one)")
    parser.add_argument("--line", default="hello everyone", help="the chat line the player types")
    parser.add_argument("--last-stage", choices=STAGES, default=STAGES[-1], help="the last stage the player goes to")


def start(options, resources, datafile):
    """The game server started on the scenario and named in the resources' settings script; answers it and the
    host flags of the player's steps, or None when it did not start."""
    os.makedirs(options.shots, exist_ok=True)
    server = GameServer(options.scenario or [SCENARIO], options.report, os.path.join(options.shots, "game_server.txt"))
    if not server.port:
        server.stop()
        print("demo: the game server did not start", file=sys.stderr)
        return None, []
    write_settings(resources, datafile, server.port)
    return server, stage_flags(options.shots, options.name, options.line, options.last_stage)


def finish(server):
    """Stops the game server and prints what it received."""
    server.stop()
    print("demo: the game server received:")
    for line in server.received():
        print("  " + line)
