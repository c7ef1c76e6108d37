#!/usr/bin/env bash
# Scrolling the feed with 1,000 stories served by the local backend: puts synthetic stories into
# the running local backend (source "Scroll Bench", pictures from the demo photos in its storage,
# each under its own address), runs build/bench/bench_feed_scroll under Xvfb, and takes the
# stories out again, also when interrupted.
#
#   scripts/backend start && scripts/build
#   bench/bench_feed_scroll.sh [stories]     # 1000 by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${TIDELARK_BACKEND_DIR:-$root/var/backend}
pg_port=${TIDELARK_PG_PORT:-21322}
build=${TIDELARK_BUILD_DIR:-$root/build}
count=${1:-1000}
case "$count" in
    ''|*[!0-9]*) echo "usage: bench/bench_feed_scroll.sh [stories]" >&2; exit 2 ;;
esac
if [ ! -f "$state/env" ]; then
    echo "no local backend in $state: scripts/backend start" >&2
    exit 1
fi
set -a
. "$state/env"
set +a

admin() {
    PGPASSWORD=$(cat "$state/secrets/db_password") PGOPTIONS="-c client_min_messages=warning" \
        psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" -U postgres -d postgres "$@"
}
clean() { admin -c "delete from public.articles where source_name = 'Scroll Bench'"; }
trap clean EXIT

clean
admin -v count="$count" <<'SQL'
with photos as (
  select array_agg(distinct image_url order by image_url) as urls from public.articles
  where image_url like 'http%' and source_name <> 'Scroll Bench'
), voices as (
  select min(audio_url_en) as url from public.articles where audio_url_en like 'http%'
)
insert into public.articles (title, summary, full_article, categories, is_hot, published_at, created_at,
  importance_score, image_url, source_name, source_url, audio_url_en, regions, tags)
select 'Synthetic story number ' || g || ' about the coast and the city council',
  'A summary long enough to wrap over a couple of lines in the card, as real ones do.',
  'The whole story, which the feed never shows.',
  array['World News'], g % 7 = 0,
  now() - make_interval(mins => g), now() - make_interval(mins => g), (g * 31) % 100 / 10.0,
  photos.urls[1 + g % cardinality(photos.urls)] || '?bench=' || g,
  'Scroll Bench', 'https://bench.invalid/' || g, voices.url, array['global'], 'news'
from generate_series(1, :count) g, photos, voices;
SQL
xvfb-run -a -s "-screen 0 1300x820x24" "$build/bench/bench_feed_scroll" "$count"
