#!/usr/bin/env python3
"""Serves the site's folder on 127.0.0.1 at a port, until Ctrl-C: ./run web."""
import functools
import http.server
import sys


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"Cannot serve on port {port}: {error.strerror}.")
    print(f"Serving {folder} at http://127.0.0.1:{port}/ (Ctrl-C stops)", file=sys.stderr)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
