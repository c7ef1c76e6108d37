#!/usr/bin/env bash
# The digest page with 500 stories saved today by the demo account, served by the local
# backend: puts synthetic stories and their saves into the running local backend (source
# "Digest Bench"), runs build/bench/bench_digest_page under Xvfb, and takes them out again
# (the saves go with their stories), also when interrupted.
#
#   scripts/backend start && scripts/build
#   bench/bench_digest_page.sh [items]     # 500 by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${TIDELARK_BACKEND_DIR:-$root/var/backend}
pg_port=${TIDELARK_PG_PORT:-21322}
build=${TIDELARK_BUILD_DIR:-$root/build}
count=${1:-500}
case "$count" in
    ''|*[!0-9]*) echo "usage: bench/bench_digest_page.sh [items]" >&2; exit 2 ;;
esac
if [ ! -f "$state/env" ]; then
    echo "no local backend in $state: scripts/backend start" >&2
    exit 1
fi
set -a
. "$state/env"
set +a
email=${TIDELARK_DEMO_EMAIL:-demo@tidelark.local}

admin() {
    PGPASSWORD=$(cat "$state/secrets/db_password") PGOPTIONS="-c client_min_messages=warning" \
        psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" -U postgres -d postgres "$@"
}
clean() { admin -c "delete from public.articles where source_name = 'Digest Bench'"; }
trap clean EXIT

clean
# Saved within the last minutes of today (one second apart), so all of them are the same day
# unless the run starts right after midnight.
admin -v count="$count" -v email="$email" <<'SQL'
with photos as (
  select array_agg(distinct image_url order by image_url) as urls from public.articles
  where image_url like 'http%' and source_name <> 'Digest Bench'
), voices as (
  select min(audio_url_en) as url from public.articles where audio_url_en like 'http%'
), added as (
  insert into public.articles (title, summary, full_article, categories, is_hot, published_at, created_at,
    importance_score, image_url, source_name, source_url, audio_url_en, regions, tags)
  select 'Saved story number ' || g || ' about the harbour and the night trains',
    'A summary long enough to wrap over two lines in the saved card, as real ones do.',
    'The whole story, which the digest never shows.',
    array['World News'], false,
    now() - make_interval(mins => g), now() - make_interval(mins => g), 5,
    photos.urls[1 + g % cardinality(photos.urls)] || '?digest=' || g,
    'Digest Bench', 'https://bench.invalid/' || g, voices.url, array['global'], 'news'
  from generate_series(1, :count) g, photos, voices
  returning id, created_at
), owner as (
  select id from auth.users where email = :'email'
)
insert into public.saved_articles (profile_id, user_id, article_id, saved_at, created_at)
select owner.id, owner.id, added.id, now() - (row_number() over (order by added.created_at)) * interval '1 second',
  now() - (row_number() over (order by added.created_at)) * interval '1 second'
from added, owner;
SQL
xvfb-run -a -s "-screen 0 1300x820x24" "$build/bench/bench_digest_page" "$count"
