-- Bookkeeping of the demo content and the function that dates it.
--
-- Each demo row is listed here with its age relative to the moment the content is dated to,
-- so `demo.refresh` can move the demo forward to a new day without touching anything else:
-- stories, segments and saves made by listeners or tests are never in these lists.
-- Loaded before every seed and by `scripts/backend start`; it only adds what is missing.

create schema if not exists demo;
revoke all on schema demo from public;
grant usage on schema demo to service_role;

-- The moment and local day the demo rows are dated to (one row).
create table if not exists demo.state (
  singleton boolean primary key default true check (singleton),
  as_of timestamptz not null,
  as_of_day date not null
);

-- A story `age` old at the moment of dating.
create table if not exists demo.articles (
  id uuid primary key,
  age interval not null
);

-- A segment of the day `days_back` days before the day of dating, `slot` minutes after its start.
create table if not exists demo.segments (
  id uuid primary key,
  days_back integer not null check (days_back >= 0),
  slot integer not null default 0
);

-- A saving (a row of saved_articles) `days_back` days before the day of dating, at `day_part`
-- of that day; on the day itself `day_part` is a share of the time gone since midnight, so a
-- save of today is never in the future nor on the day before.
create table if not exists demo.saves (
  id uuid primary key,
  days_back integer not null check (days_back >= 0),
  day_part double precision not null check (day_part >= 0 and day_part < 1)
);

-- A segment of demo.segments the demo account saved, at `day_part` of the segment's own day.
-- The app keeps saved segments itself, so these are handed to it (scripts/run), not served.
create table if not exists demo.segment_saves (
  segment_id uuid primary key,
  user_id uuid not null,
  day_part double precision not null check (day_part >= 0 and day_part < 1)
);

grant select on demo.state, demo.articles, demo.segments, demo.saves, demo.segment_saves to service_role;

-- Dates the demo rows to p_now, whose local day is p_today starting at p_day_start. Unless
-- p_force, nothing moves when the demo is already dated to p_today or a later day. True when
-- the rows were moved.
create or replace function demo.refresh(p_now timestamptz, p_today date, p_day_start timestamptz,
                                        p_force boolean default false)
returns boolean
language plpgsql
security definer
set search_path = pg_catalog, pg_temp
as $$
declare
  v_day date;
begin
  if p_now is null or p_today is null or p_day_start is null then
    raise exception 'demo.refresh needs the moment, its local day and the start of that day';
  end if;
  if p_day_start > p_now or p_now - p_day_start > interval '25 hours' then
    raise exception 'demo.refresh: % does not start the day of %', p_day_start, p_now;
  end if;
  -- One refresh at a time (start-up and the server's midnight timer may meet).
  perform pg_advisory_xact_lock(hashtext('tidelark demo refresh'));
  select as_of_day into v_day from demo.state;
  if not p_force and v_day is not null and v_day >= p_today then
    return false;
  end if;

  update public.articles a
     set created_at = p_now - d.age,
         published_at = p_now - d.age - interval '10 minutes'
    from demo.articles d
   where a.id = d.id;

  update public.daily_segments s
     set publish_date = p_today - d.days_back,
         created_at = p_day_start - make_interval(days => d.days_back) + make_interval(mins => d.slot)
    from demo.segments d
   where s.id = d.id;

  update public.saved_articles s
     set saved_at = t.at,
         created_at = t.at
    from (select d.id,
                 case when d.days_back = 0
                      then p_day_start + (p_now - p_day_start) * d.day_part
                      else p_day_start - make_interval(days => d.days_back) + interval '1 day' * d.day_part
                 end as at
            from demo.saves d) t
   where s.id = t.id;

  insert into demo.state (singleton, as_of, as_of_day) values (true, p_now, p_today)
  on conflict (singleton) do update set as_of = excluded.as_of, as_of_day = excluded.as_of_day;
  return true;
end
$$;

revoke all on function demo.refresh(timestamptz, date, timestamptz, boolean) from public;
grant execute on function demo.refresh(timestamptz, date, timestamptz, boolean) to service_role;
