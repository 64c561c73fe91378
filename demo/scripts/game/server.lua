-- Where the game server listens. A run against a server of its own (the demo's loopback server) replaces this
-- file with one naming that server's port.
GAME_SERVER_HOST = "127.0.0.1"
GAME_SERVER_PORT = 7501
