-- Anyone reads content; each user reaches only their own saved stories and profile.

alter table public.articles enable row level security;
alter table public.daily_segments enable row level security;
alter table public.profiles enable row level security;
alter table public.saved_articles enable row level security;

-- Content is written by the service role only (it bypasses row-level security).
revoke insert, update, delete, truncate on public.articles, public.daily_segments from anon, authenticated;
revoke truncate on public.profiles, public.saved_articles from anon, authenticated;
revoke insert, update, delete on public.profiles, public.saved_articles from anon;

drop policy if exists "articles are public" on public.articles;
create policy "articles are public" on public.articles
  for select to anon, authenticated using (true);

drop policy if exists "segments are public" on public.daily_segments;
create policy "segments are public" on public.daily_segments
  for select to anon, authenticated using (true);

drop policy if exists "read own saved articles" on public.saved_articles;
create policy "read own saved articles" on public.saved_articles
  for select to authenticated using (user_id = (select auth.uid()));

drop policy if exists "save for oneself" on public.saved_articles;
create policy "save for oneself" on public.saved_articles
  for insert to authenticated
  with check (user_id = (select auth.uid()) and profile_id = (select auth.uid()));

drop policy if exists "delete own saved articles" on public.saved_articles;
create policy "delete own saved articles" on public.saved_articles
  for delete to authenticated using (user_id = (select auth.uid()));

drop policy if exists "read own profile" on public.profiles;
create policy "read own profile" on public.profiles
  for select to authenticated using (id = (select auth.uid()));

drop policy if exists "create own profile" on public.profiles;
create policy "create own profile" on public.profiles
  for insert to authenticated with check (id = (select auth.uid()));

drop policy if exists "update own profile" on public.profiles;
create policy "update own profile" on public.profiles
  for update to authenticated
  using (id = (select auth.uid())) with check (id = (select auth.uid()));
