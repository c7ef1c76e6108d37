#!/usr/bin/env bash
# Load on the local backend (not part of the test suite): 200 concurrent clients for 20 s of
# mixed reads (articles, get_user_feed, daily segments, auth settings, a picture), with wrk;
# then the same while 50 further connections sit idle. Prints requests per second, latency
# percentiles and any errors. Only 127.0.0.1 is touched.
#
#   scripts/backend start
#   bench/bench_backend_load.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${TIDELARK_BACKEND_DIR:-$root/var/backend}
seconds=${BENCH_SECONDS:-20}
clients=${BENCH_CLIENTS:-200}
set -a; . "$state/env"; set +a
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }

picture=$(curl -fsS -H "apikey: $TIDELARK_PUBLISHABLE_KEY" \
    "$TIDELARK_BACKEND_URL/rest/v1/articles?select=image_url&image_url=like.*storage*&limit=1" \
    | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["image_url"])')
picture=${picture#"$TIDELARK_BACKEND_URL"}

script=$(mktemp --suffix=.lua)
trap 'rm -f "$script"; [ -n "${idler:-}" ] && kill "$idler" 2>/dev/null || true' EXIT
cat >"$script" <<LUA
local paths = {
  "/rest/v1/articles?select=id,title,summary,image_url,created_at&order=created_at.desc.nullslast&limit=20",
  "/rest/v1/rpc/get_user_feed?p_user_lang=en&p_user_region=Europe&p_limit=20",
  "/rest/v1/daily_segments?select=id,title,audio_url&language=eq.en&limit=10",
  "/auth/v1/settings",
  "$picture",
}
local n = 0
wrk.headers["apikey"] = os.getenv("TIDELARK_PUBLISHABLE_KEY")
request = function()
  n = n + 1
  return wrk.format("GET", paths[(n % #paths) + 1])
end
LUA

run() {
    wrk -t2 -c"$clients" -d"${seconds}s" --timeout 10s --latency -s "$script" "$TIDELARK_BACKEND_URL" \
        | grep -E 'Requests/sec|Latency|50%|90%|99%|requests in|Non-2xx|Socket errors'
}

echo "== $clients clients, ${seconds} s of mixed reads"
run
echo "== the same with 50 idle connections held open"
python3 - "$TIDELARK_BACKEND_URL" "$((seconds + 5))" <<'PY' &
import socket, sys, time
host, port = sys.argv[1].split("//")[1].split(":")
held = [socket.create_connection((host, int(port))) for _ in range(50)]
time.sleep(float(sys.argv[2]))
PY
idler=$!
sleep 1
run
