#!/usr/bin/env bash
# Feed queries at scale: get_user_feed and the newest-articles query against synthetic articles.
# Uses a separate database ("tidelark_bench") in the running local cluster, so the demo data is
# untouched. Runs as the anon role, with row-level security, as the data API would.
#
#   scripts/backend start
#   bench/bench_backend_feed.sh            # 10000 and 1000000 articles
#   bench/bench_backend_feed.sh 10000      # one size
#
# Prints, per size and query, the median and 95th percentile per call (pgbench, one client,
# 10 s) and the plan (EXPLAIN ANALYZE) showing which indexes serve it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${TIDELARK_BACKEND_DIR:-$root/var/backend}
pg_port=${TIDELARK_PG_PORT:-21322}
seconds=${BENCH_SECONDS:-10}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 1000000)

admin() {
    PGPASSWORD=$(cat "$state/secrets/db_password") PGOPTIONS="-c client_min_messages=warning" \
        psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" -U postgres "$@"
}
as_anon() {
    PGPASSWORD=$(cat "$state/secrets/authenticator_password") PGOPTIONS="-c role=anon" "$@" \
        -h 127.0.0.1 -p "$pg_port" -U authenticator tidelark_bench
}

admin -d postgres -c "drop database if exists tidelark_bench" -c "create database tidelark_bench"
admin -d tidelark_bench -f "$root/backend/local/sql/bootstrap.sql" >/dev/null
for f in "$root"/backend/supabase/migrations/*.sql; do
    admin -d tidelark_bench -1 -f "$f" >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/feed.sql" <<'EOF'
select id from public.get_user_feed(null, 'es', 'Europe', array['Sports', 'Technology & AI'], 100);
EOF
cat >"$work/feed_all.sql" <<'EOF'
select id from public.get_user_feed(null, 'en', 'Asia', '{}', 100);
EOF
# The newest-articles query as the data API sends it: 29 columns, audio in the language,
# categories overlap, newest first with missing values last, 100 rows.
cols="id, title, summary, categories, read_time_minutes, is_hot, published_at, created_at, image_url, full_article, title_uk, summary_uk, full_article_uk, title_es, summary_es, full_article_es, importance_score, source_name, source_url, source_name_2, source_url_2, source_name_3, source_url_3, audio_url_en, audio_url_uk, audio_url_es, regions, tags, is_generating_audio"
cat >"$work/newest.sql" <<EOF
select coalesce(json_agg(_r), '[]')::text from (select $cols from public.articles _t where _t.audio_url_uk is not null and _t.categories && '{"Sports","Technology & AI"}' order by _t.created_at desc nulls last, _t.published_at desc nulls last limit 100) _r;
EOF

cats="array['Society & Human Rights','Lifestyle & Travel','Crypto & Web3','Art & Culture','Environment & Climate','Health & Wellness','Entertainment & Cinema','Sports','Science & Space','Business & Economy','Technology & AI','World News','Good News','Inspiring People','Trending Now','Future & Innovation']"
regions="array['North America','Latin America','Europe','Asia','Africa','Middle East','Oceania','global']"

loaded=0
for size in "${sizes[@]}"; do
    add=$((size - loaded))
    echo "== $size articles (loading $add) =="
    admin -d tidelark_bench <<EOF
insert into public.articles (title, summary, categories, is_hot, published_at, created_at, importance_score,
  audio_url_en, audio_url_uk, audio_url_es, regions, tags, title_es, title_uk)
select 'Story ' || g, 'Summary of story ' || g,
  array[($cats)[1 + (g * 7) % 16], ($cats)[1 + (g * 13) % 16]],
  g % 23 = 0,
  now() - make_interval(mins => (g * 37) % 525600) - interval '5 minutes',
  now() - make_interval(mins => (g * 37) % 525600),
  (g * 31) % 100 / 10.0,
  case when g % 10 <> 1 then 'http://127.0.0.1/a/en/' || g || '.mp3' end,
  case when g % 10 <> 2 then 'http://127.0.0.1/a/uk/' || g || '.mp3' end,
  case when g % 10 <> 3 then 'http://127.0.0.1/a/es/' || g || '.mp3' end,
  array[($regions)[1 + g % 8]],
  case when g % 97 = 0 then 'original, investigation' else 'news, wire' end,
  'Historia ' || g, 'Історія ' || g
from generate_series($((loaded + 1)), $size) g;
analyze public.articles;
EOF
    loaded=$size
    for q in feed feed_all newest; do
        as_anon pgbench -n -c 1 -T "$seconds" -f "$work/$q.sql" -l --log-prefix="$work/log_$q" >/dev/null 2>&1
        # Column 3 of the pgbench log is the latency in microseconds.
        sort -n -k3,3 <(cat "$work"/log_"$q".* | awk '{print $1, $2, $3}') | awk -v q="$q" -v n="$size" '
            { v[NR] = $3 } END {
                m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.95 + 0.5)];
                printf "%-9s %8d articles: %6d calls, median %.2f ms, p95 %.2f ms\n", q, n, NR, m / 1000, p / 1000 }'
        rm -f "$work"/log_"$q".*
    done
    echo "-- plan: candidates of get_user_feed (es, two categories)"
    as_anon psql -X -q -c "explain (analyze, costs off, timing off, summary on)
        select a.* from public.articles a where a.audio_url_es is not null and a.categories && array['Sports','Technology & AI']
        order by a.created_at desc nulls last, a.published_at desc nulls last limit 500"
    echo "-- plan: newest-articles query"
    as_anon psql -X -q -c "explain (analyze, costs off, timing off, summary on) $(sed 's/^select coalesce.*from (//; s/) _r;$//' "$work/newest.sql")"
done
admin -d postgres -c "drop database if exists tidelark_bench"
