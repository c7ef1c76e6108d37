-- Content, saved stories and profiles for Tidelark.

create extension if not exists pg_trgm with schema extensions;

-- Stories. Texts per language; one narration per language; "categories" and "regions" are text
-- arrays, "tags" is a plain text list (comma-separated or array-literal form).
create table if not exists public.articles (
  id uuid primary key default gen_random_uuid(),
  title text not null default '',
  summary text not null default '',
  categories text[] not null default '{}',
  read_time_minutes integer,
  is_hot boolean not null default false,
  published_at timestamptz,
  created_at timestamptz not null default now(),
  image_url text,
  full_article text,
  title_uk text,
  summary_uk text,
  full_article_uk text,
  title_es text,
  summary_es text,
  full_article_es text,
  importance_score double precision,
  source_name text,
  source_url text,
  source_name_2 text,
  source_url_2 text,
  source_name_3 text,
  source_url_3 text,
  audio_url_en text,
  audio_url_uk text,
  audio_url_es text,
  regions text[] not null default '{}',
  tags text not null default '',
  is_generating_audio boolean not null default false
);

-- Category overlap (categories && '{...}').
create index if not exists articles_categories_gin on public.articles using gin (categories);
-- Newest first among the stories narrated in one language: the feed and the newest-articles query.
create index if not exists articles_newest_en on public.articles
  (created_at desc nulls last, published_at desc nulls last) where audio_url_en is not null;
create index if not exists articles_newest_uk on public.articles
  (created_at desc nulls last, published_at desc nulls last) where audio_url_uk is not null;
create index if not exists articles_newest_es on public.articles
  (created_at desc nulls last, published_at desc nulls last) where audio_url_es is not null;
-- tags ilike '%original%'.
create index if not exists articles_tags_trgm on public.articles
  using gin (tags extensions.gin_trgm_ops);

-- Short daily pieces (horoscopes, wisdom, births, events, holidays) per language and day.
create table if not exists public.daily_segments (
  id uuid primary key default gen_random_uuid(),
  publish_date date not null default current_date,
  language text not null default 'en',
  category text not null default '',
  subcategory text not null default '',
  title text not null default '',
  summary_short text not null default '',
  content_body text not null default '',
  is_bundle boolean not null default false,
  audio_url text,
  created_at timestamptz not null default now()
);
create index if not exists daily_segments_day on public.daily_segments
  (language, publish_date desc, created_at) where audio_url is not null;

-- One row per account, keyed by the auth user id. Both the current and the older column
-- names are kept because clients read either.
create table if not exists public.profiles (
  id uuid primary key references auth.users (id) on delete cascade,
  email text,
  full_name text,
  name text,
  avatar_url text,
  preferred_region text,
  region text,
  preferred_language text,
  language text,
  selected_categories text[],
  categories text[],
  has_completed_setup boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

-- A user's saved stories. "profile_id" and "user_id" both hold the owner's id.
create table if not exists public.saved_articles (
  id uuid primary key default gen_random_uuid(),
  profile_id uuid not null default auth.uid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  article_id uuid not null references public.articles (id) on delete cascade,
  saved_at timestamptz not null default now(),
  created_at timestamptz not null default now(),
  constraint saved_articles_owner check (profile_id = user_id),
  -- Two concurrent saves of one story cannot leave two rows.
  constraint saved_articles_user_article_key unique (user_id, article_id)
);
create index if not exists saved_articles_profile_created
  on public.saved_articles (profile_id, created_at desc);
