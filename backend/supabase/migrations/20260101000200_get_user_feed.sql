-- The personalised feed.
--
-- Candidates: the newest 1000 stories narrated in the listener's language (and overlapping the
-- categories when any are given), read through the per-language newest-first index so the cost
-- does not grow with the table. They are then ranked: the listener's region or "global" first,
-- then hot stories, then importance, then newest.
--
-- p_user_id is accepted for the client's call shape but never used to read anything: the
-- function runs with the caller's rights, so row-level security applies to whatever it reads.
create or replace function public.get_user_feed(
  p_user_id uuid default null,
  p_user_lang text default 'en',
  p_user_region text default '',
  p_categories text[] default '{}',
  p_limit integer default 100
)
returns setof public.articles
language plpgsql
stable
security invoker
set search_path = public, pg_temp
as $$
declare
  lang text := split_part(lower(coalesce(p_user_lang, 'en')), '-', 1);
  audio_column text;
  cats text[];
  region_key text := lower(btrim(coalesce(p_user_region, '')));
  wanted integer := least(greatest(coalesce(p_limit, 100), 0), 500);
begin
  audio_column := case lang
    when 'uk' then 'audio_url_uk'
    when 'ua' then 'audio_url_uk'
    when 'es' then 'audio_url_es'
    else 'audio_url_en'
  end;
  select coalesce(array_agg(btrim(c)), '{}') into cats
  from unnest(coalesce(p_categories, '{}')) as c
  where btrim(c) <> '' and lower(btrim(c)) <> 'all';

  return query execute format($q$
    with candidates as (
      select a.* from public.articles a
      where a.%1$I is not null
        %2$s
      order by a.created_at desc nulls last, a.published_at desc nulls last
      limit 1000
    )
    select c.* from candidates c
    where btrim(c.%1$I) <> ''
    order by
      case when exists (
        select 1 from unnest(c.regions) r
        where lower(btrim(r)) = 'global' or ($2 <> '' and lower(btrim(r)) = $2)
      ) then 0 else 1 end,
      c.is_hot desc,
      c.importance_score desc nulls last,
      c.created_at desc nulls last
    limit $3
  $q$, audio_column,
    case when cardinality(cats) > 0 then 'and a.categories && $1' else '' end)
  using cats, region_key, wanted;
end;
$$;

revoke all on function public.get_user_feed(uuid, text, text, text[], integer) from public;
grant execute on function public.get_user_feed(uuid, text, text, text[], integer)
  to anon, authenticated, service_role;
