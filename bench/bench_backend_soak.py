#!/usr/bin/env python3
"""Memory soak for the local backend (not part of the test suite).

Sends failing and succeeding data requests over one kept-alive connection and reports the
resident memory of the server and of its two database sessions before and after.

    scripts/backend start
    bench/bench_backend_soak.py                 # 50,000 failing and 50,000 succeeding requests
    bench/bench_backend_soak.py --count 6000    # fewer
Stops early after --max-seconds (default 1200) so a slow machine does not run for ever.
"""
import argparse
import http.client
import os
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
state = os.environ.get("TIDELARK_BACKEND_DIR", os.path.join(root, "var", "backend"))


def env_file():
    values = {}
    with open(os.path.join(state, "env")) as f:
        for line in f:
            if "=" in line:
                k, v = line.rstrip("\n").split("=", 1)
                values[k] = v
    return values


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def session_pids(port, pg_port):
    password = open(os.path.join(state, "secrets", "db_password")).read().strip()
    # Sessions are named after the server's port; a server before that naming used one plain name.
    sql = ("select case usename when 'authenticator' then 'x:rest' else 'x:auth' end, pid from pg_stat_activity "
           f"where application_name = 'tidelark-backend:{port}:rest' or application_name = 'tidelark-backend:{port}:auth' "
           "or application_name = 'tidelark-backend'")
    out = subprocess.run(["psql", "-X", "-At", "-F", " ", "-h", "127.0.0.1", "-p", str(pg_port), "-U", "postgres",
                          "-d", "postgres", "-c", sql], env={**os.environ, "PGPASSWORD": password},
                         capture_output=True, text=True, check=True).stdout
    return {name.rsplit(":", 1)[1]: int(pid) for name, pid in (l.split() for l in out.splitlines() if l)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=50000)
    parser.add_argument("--max-seconds", type=float, default=1200)
    args = parser.parse_args()

    env = env_file()
    url = env["TIDELARK_BACKEND_URL"]
    host, port = url.split("//")[1].split(":")
    port = int(port)
    key = env["TIDELARK_PUBLISHABLE_KEY"]
    server_pid = int(open(os.path.join(state, "server.pid")).read())
    conn = http.client.HTTPConnection(host, port, timeout=30)
    headers = {"apikey": key}
    failing = "/rest/v1/articles?select=id&created_at=eq.not-a-time"          # fails inside the database
    succeeding = "/rest/v1/articles?select=id,title&order=created_at.desc&limit=5"

    def get(path, expect):
        conn.request("GET", path, headers=headers)
        r = conn.getresponse()
        r.read()
        if r.status != expect:
            sys.exit(f"{path} answered {r.status}, expected {expect}")

    for _ in range(1000):   # warm-up: caches, plans, buffers
        get(failing, 400)
        get(succeeding, 200)
    # The auth session: failing sign-ins cost a bcrypt round each, so only a few of them.
    pids = session_pids(port, int(env["TIDELARK_PG_PORT"]))
    before = {"server": rss_kib(server_pid), **{f"db session ({k})": rss_kib(v) for k, v in pids.items()}}

    start = time.monotonic()
    done = 0
    for i in range(args.count):
        if time.monotonic() - start > args.max_seconds:
            break
        get(failing, 400)
        get(succeeding, 200)
        done = i + 1
    elapsed = time.monotonic() - start
    after = {"server": rss_kib(server_pid), **{f"db session ({k})": rss_kib(v) for k, v in pids.items()}}

    print(f"{done} failing and {done} succeeding requests in {elapsed:.0f} s "
          f"({2 * done / elapsed:.0f} requests/s, one client)")
    print(f"{'process':<22}{'before (MB)':>12}{'after (MB)':>12}{'change (MB)':>13}")
    for name in before:
        print(f"{name:<22}{before[name] / 1024:>12.1f}{after[name] / 1024:>12.1f}{(after[name] - before[name]) / 1024:>+13.1f}")


if __name__ == "__main__":
    main()
