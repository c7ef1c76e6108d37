#!/usr/bin/env python3
"""Demo content for the local backend: stories, daily segments, narrations, pictures, a demo account.

Deterministic: the same settings give the same rows (ids are name-based UUIDs) and the same media.
The SQL holds no dates: every demo row is listed in the demo schema (demo.sql) with its age, and
demo.refresh dates the rows to a chosen moment after loading and moves them forward on later days.
Only listed rows are replaced or re-dated; rows that listeners or tests made are left alone.
Generated media is cached in the storage folder by content hash; reseeding reuses it.

  generate.py --out seed.sql --storage <state>/storage --base-url http://127.0.0.1:21321 --settings settings.json
"""
import argparse
import concurrent.futures as futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import uuid

from content import CATEGORIES, REGIONS, STORY_TEMPLATES, SOURCES, segments_for_day

NAMESPACE = uuid.UUID("6c0d6a2e-8f5b-4d0e-9a43-3f1c2b7d9e10")
LANGS = ("en", "es", "uk")
ESPEAK_VOICE = {"en": "en-us", "es": "es", "uk": "uk"}
# Segments of the day of dating and the days before it.
SEGMENT_DAYS = 3
# The demo account's savings: (story index, days before the day of dating, part of that day).
# Two today, two yesterday, two further back, all inside the digest's 14 days; every story
# chosen has narration in all three languages.
# The first three are the stories earlier generators saved, so their rows are taken over.
DEMO_SAVES = [(0, 0, 0.35), (1, 0, 0.8), (2, 1, 0.4), (24, 1, 0.75), (33, 3, 0.5), (40, 6, 0.6)]
# The demo account's saved segments, kept by the app itself (not the backend): (day of the
# segment, language, category, subcategory, part of that day). scripts/run hands them to the
# app's preference file; the segment's day is also the day of saving.
DEMO_SEGMENT_SAVES = [(0, "en", "horoscope", "leo", 0.5), (0, "en", "spiritual", "wisdom", 0.65),
                      (1, "en", "events", "history", 0.3), (2, "en", "births", "science", 0.7)]


def sql(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, (list, tuple)):
        return "array[" + ",".join(sql(v) for v in value) + "]::text[]" if value else "'{}'::text[]"
    return "'" + str(value).replace("'", "''") + "'"


def digest(*parts):
    return hashlib.sha1("\x1f".join(parts).encode("utf-8")).hexdigest()[:20]


class Media:
    """Narrations (espeak-ng → mp3) and pictures (ImageMagick), made in parallel, cached by hash."""

    def __init__(self, storage, bucket, base_url):
        self.root = os.path.join(storage, bucket)
        self.base = f"{base_url}/storage/v1/object/public/{bucket}/"
        self.jobs = []

    def narration(self, lang, text):
        rel = f"audio/{lang}/{digest(lang, text)}.mp3"
        self.jobs.append(("audio", rel, lang, text))
        return self.base + rel

    def picture(self, key, colors):
        # Text-free, so a picture never shows an English word beside Spanish or Ukrainian texts;
        # "plain" keeps these apart from the lettered pictures of older caches.
        name = digest("plain", key, *colors)
        rel = f"images/{name}.jpg"
        self.jobs.append(("image", rel, name, colors))
        return self.base + rel

    def _make(self, job):
        kind, rel = job[0], job[1]
        path = os.path.join(self.root, rel)
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return None
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tmp = path + ".part"
        if kind == "audio":
            _, _, lang, text = job
            speak = subprocess.Popen(["espeak-ng", "-v", ESPEAK_VOICE[lang], "-s", "170", "--stdout", text],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            # sox starts much faster than ffmpeg, which matters for a few hundred short files.
            enc = subprocess.run(["sox", "-q", "-t", "wav", "-", "-c", "1", "-r", "22050", "-t", "mp3", "-C", "32", tmp],
                                 stdin=speak.stdout, stderr=subprocess.PIPE)
            speak.stdout.close()
            speak.wait()
            if enc.returncode != 0 or speak.returncode != 0:
                return f"narration {rel}: {enc.stderr.decode(errors='replace').strip()}"
        else:
            _, _, name, colors = job
            # A gradient with a few soft discs placed from the name's hash: each story differs.
            seed = bytes.fromhex(name)
            discs = []
            for i in range(3):
                x, y, r = 80 + seed[3 * i] * 2, 40 + seed[3 * i + 1], 40 + seed[3 * i + 2] // 3
                discs += ["-fill", f"rgba(255,255,255,{0.08 + 0.04 * i:.2f})", "-draw", f"circle {x},{y} {x + r},{y}"]
            res = subprocess.run(["convert", "-size", "640x360", f"gradient:{colors[0]}-{colors[1]}",
                                  *discs, "-quality", "82", f"jpg:{tmp}"],
                                 stderr=subprocess.PIPE)
            if res.returncode != 0:
                # Without fonts or ImageMagick a plain gradient from ffmpeg still gives a picture.
                res = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      f"color=c={colors[0]}:s=640x360", "-frames:v", "1", "-f", "mjpeg", tmp],
                                     stderr=subprocess.PIPE)
                if res.returncode != 0:
                    return f"picture {rel}: {res.stderr.decode(errors='replace').strip()}"
        os.replace(tmp, path)
        return None

    def build(self):
        todo = {job[1]: job for job in self.jobs}.values()
        workers = max(2, min(8, (os.cpu_count() or 2) * 2))
        with futures.ThreadPoolExecutor(max_workers=workers) as pool:
            errors = [e for e in pool.map(self._make, todo) if e]
        if errors:
            sys.exit("seed: " + "\n".join(errors[:5]))


def stories(media):
    rows = []
    index = 0
    for ci, cat in enumerate(CATEGORIES):
        for slot in range(3):
            region_key = REGIONS[(ci + slot * 5) % len(REGIONS)]
            tpl = STORY_TEMPLATES[slot]
            texts = {}
            for lang in LANGS:
                place = region_key["names"][lang]
                topic = cat["topic"][lang]
                texts[lang] = {k: tpl[lang][k].format(topic=topic, Topic=topic[:1].upper() + topic[1:], place=place)
                               for k in ("title", "summary", "full")}
            key = f"story-{cat['name']}-{slot}"
            original = index in (2, 9, 17, 26, 35, 44)
            tags = ["original", "investigation"] if original else ["news", cat["tag"]]
            if index == 12:
                tags = ["news", "originality"]   # contains the word, yet is not an original
            regions = [region_key["key"]]
            if index % 7 == 3:
                regions.append("global")
            audio = {}
            for lang in LANGS:
                # A few stories deliberately lack one language's narration.
                if (lang == "uk" and index % 16 == 5) or (lang == "es" and index % 16 == 11):
                    audio[lang] = None
                else:
                    audio[lang] = media.narration(lang, texts[lang]["title"] + ". " + texts[lang]["summary"])
            src = SOURCES[index % len(SOURCES)]
            sources = [src, SOURCES[(index + 3) % len(SOURCES)], SOURCES[(index + 5) % len(SOURCES)]]
            source_count = (2 + index % 2) if original else 1
            # Spread over freshness buckets: seconds, minutes, hours, days.
            age_minutes = [0, 4, 25, 70, 180, 400, 900, 1500, 2600, 4400, 7000, 9500][index % 12] + index * 3
            rows.append({
                "id": str(uuid.uuid5(NAMESPACE, key)),
                "title": texts["en"]["title"], "summary": texts["en"]["summary"], "full_article": texts["en"]["full"],
                "title_es": texts["es"]["title"], "summary_es": texts["es"]["summary"],
                "full_article_es": texts["es"]["full"],
                "title_uk": texts["uk"]["title"], "summary_uk": texts["uk"]["summary"],
                "full_article_uk": texts["uk"]["full"],
                "categories": [cat["name"]] + (["World News"] if slot == 0 and cat["name"] != "World News" else []),
                "read_time_minutes": 2 + index % 5,
                "is_hot": index % 5 == 0,
                "age_minutes": age_minutes,
                "image_url": media.picture(key, cat["colors"]),
                "importance_score": round(3 + (index * 37 % 70) / 10, 1),
                "sources": sources[:source_count],
                "audio": audio,
                "regions": regions,
                "tags": ", ".join(tags),
            })
            index += 1
    return rows


def story_sql(rows):
    out = []
    for r in rows:
        src = r["sources"] + [(None, None)] * (3 - len(r["sources"]))
        cols = {
            "id": sql(r["id"]) + "::uuid", "title": sql(r["title"]), "summary": sql(r["summary"]),
            "categories": sql(r["categories"]), "read_time_minutes": sql(r["read_time_minutes"]),
            "is_hot": sql(r["is_hot"]),
            # Placeholders: demo.refresh dates the row from its age.
            "published_at": "now()", "created_at": "now()",
            "image_url": sql(r["image_url"]), "full_article": sql(r["full_article"]),
            "title_uk": sql(r["title_uk"]), "summary_uk": sql(r["summary_uk"]),
            "full_article_uk": sql(r["full_article_uk"]),
            "title_es": sql(r["title_es"]), "summary_es": sql(r["summary_es"]),
            "full_article_es": sql(r["full_article_es"]),
            "importance_score": sql(r["importance_score"]),
            "source_name": sql(src[0][0]), "source_url": sql(src[0][1]),
            "source_name_2": sql(src[1][0]), "source_url_2": sql(src[1][1]),
            "source_name_3": sql(src[2][0]), "source_url_3": sql(src[2][1]),
            "audio_url_en": sql(r["audio"]["en"]), "audio_url_uk": sql(r["audio"]["uk"]),
            "audio_url_es": sql(r["audio"]["es"]),
            "regions": sql(r["regions"]), "tags": sql(r["tags"]), "is_generating_audio": "false",
        }
        names = ", ".join(cols)
        updates = ", ".join(f"{c} = excluded.{c}" for c in cols if c != "id")
        out.append(f"insert into public.articles ({names}) values ({', '.join(cols.values())}) "
                   f"on conflict (id) do update set {updates};")
        out.append(f"insert into demo.articles (id, age) values ({cols['id']}, interval '{r['age_minutes']} minutes') "
                   "on conflict (id) do update set age = excluded.age;")
    return out


def segment_sql(media):
    # Only the demo's own segments are replaced; those of listeners or tests stay.
    out = ["delete from public.daily_segments where id in (select id from demo.segments);",
           "delete from demo.segments;"]
    for day in range(SEGMENT_DAYS):
        for lang in LANGS:
            for order, seg in enumerate(segments_for_day(day, lang)):
                sid = sql(segment_id(day, lang, seg["category"], seg["subcategory"])) + "::uuid"
                audio = media.narration(lang, seg["title"] + ". " + seg["summary"])
                out.append(
                    "insert into public.daily_segments (id, publish_date, language, category, subcategory, title, "
                    "summary_short, content_body, is_bundle, audio_url, created_at) values ("
                    f"{sid}, current_date, {sql(lang)}, "
                    f"{sql(seg['category'])}, {sql(seg['subcategory'])}, {sql(seg['title'])}, {sql(seg['summary'])}, "
                    f"{sql(seg['body'])}, false, {sql(audio)}, now()) "
                    "on conflict (id) do update set language = excluded.language, category = excluded.category, "
                    "subcategory = excluded.subcategory, title = excluded.title, "
                    "summary_short = excluded.summary_short, content_body = excluded.content_body, "
                    "is_bundle = excluded.is_bundle, audio_url = excluded.audio_url;")
                out.append(f"insert into demo.segments (id, days_back, slot) values ({sid}, {day}, {order});")
    return out


def segment_id(day, lang, category, subcategory):
    return str(uuid.uuid5(NAMESPACE, f"segment-{day}-{lang}-{category}-{subcategory}"))


def demo_account_sql(settings, story_rows):
    uid = str(uuid.uuid5(NAMESPACE, "demo-account:" + settings["demo_email"]))
    email = os.environ.get("TIDELARK_DEMO_EMAIL", settings["demo_email"]).lower()
    password = os.environ.get("TIDELARK_DEMO_PASSWORD", settings["demo_password"])
    name = settings.get("demo_name", "Demo Listener")
    meta = json.dumps({"full_name": name, "name": name, "email_verified": True})
    ident = json.dumps({"sub": uid, "email": email, "email_verified": True, "phone_verified": False,
                        "full_name": name, "name": name})
    lines = [
        "insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
        f"raw_user_meta_data) values ({sql(uid)}::uuid, {sql(email)}, "
        f"extensions.crypt({sql(password)}, extensions.gen_salt('bf', 10)), now(), "
        "'{\"provider\":\"email\",\"providers\":[\"email\"]}'::jsonb, "
        f"{sql(meta)}::jsonb) on conflict (id) do update set email = excluded.email, "
        "encrypted_password = excluded.encrypted_password, "
        "email_confirmed_at = coalesce(auth.users.email_confirmed_at, now());",
        "insert into auth.identities (provider_id, user_id, identity_data, provider) values "
        f"({sql(uid)}, {sql(uid)}::uuid, {sql(ident)}::jsonb, 'email') "
        "on conflict (provider_id, provider) do update set identity_data = excluded.identity_data;",
        "insert into public.profiles (id, email, full_name, name, preferred_region, region, preferred_language, "
        "language, selected_categories, categories, has_completed_setup) values "
        f"({sql(uid)}::uuid, {sql(email)}, {sql(name)}, {sql(name)}, 'Europe', 'Europe', 'en', 'en', "
        f"{sql(['World News', 'Science & Space', 'Technology & AI'])}, "
        f"{sql(['World News', 'Science & Space', 'Technology & AI'])}, true) on conflict (id) do nothing;",
    ]
    saves = [(story_rows[index], str(uuid.uuid5(NAMESPACE, f"demo-save:{uid}:{story_rows[index]['id']}")), days_back, part)
             for index, days_back, part in DEMO_SAVES]
    listed = ", ".join(f"{sql(sid)}::uuid" for _, sid, _, _ in saves)
    # Savings the demo no longer lists go with their marks.
    lines.append(f"delete from public.saved_articles where id in (select id from demo.saves) and id not in ({listed});")
    lines.append(f"delete from demo.saves where id not in ({listed});")
    # A backend seeded before saves were listed holds the same savings under other ids; they go
    # once, before the first dating, so the listed ones can take their place.
    lines.append(
        "do $$ begin if not exists (select 1 from demo.state) then "
        f"delete from public.saved_articles where user_id = {sql(uid)}::uuid and article_id in ("
        + ", ".join(f"{sql(row['id'])}::uuid" for row, _, _, _ in saves)
        + f") and id not in ({listed}); end if; end $$;")
    for row, sid, days_back, part in saves:
        # A listener's own unsaving and saving again gives another row, which stays theirs.
        lines.append(
            "insert into public.saved_articles (id, profile_id, user_id, article_id, saved_at, created_at) values "
            f"({sql(sid)}::uuid, {sql(uid)}::uuid, {sql(uid)}::uuid, {sql(row['id'])}::uuid, now(), now()) "
            "on conflict do nothing;")
        lines.append(f"insert into demo.saves (id, days_back, day_part) values ({sql(sid)}::uuid, {days_back}, {part}) "
                     "on conflict (id) do update set days_back = excluded.days_back, day_part = excluded.day_part;")
    lines.append("delete from demo.segment_saves;")
    for day, lang, category, subcategory, part in DEMO_SEGMENT_SAVES:
        lines.append("insert into demo.segment_saves (segment_id, user_id, day_part) values "
                     f"({sql(segment_id(day, lang, category, subcategory))}::uuid, {sql(uid)}::uuid, {part});")
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True)
    ap.add_argument("--storage", required=True)
    ap.add_argument("--base-url", required=True)
    ap.add_argument("--settings", required=True)
    args = ap.parse_args()
    with open(args.settings, encoding="utf-8") as f:
        settings = json.load(f)
    for tool in ("espeak-ng", "sox", "convert"):
        if not shutil.which(tool):
            sys.exit(f"seed: {tool} is missing (run scripts/setup)")
    media = Media(args.storage, settings.get("bucket", "media"), args.base_url.rstrip("/"))
    rows = stories(media)
    statements = ["set client_min_messages = warning;"]
    statements += story_sql(rows)
    statements += segment_sql(media)
    statements += demo_account_sql(settings, rows)
    media.build()
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(statements) + "\n")
    os.replace(args.out + ".tmp", args.out)
    print(f"seed: {len(rows)} stories, {len(media.jobs)} media files referenced", file=sys.stderr)


if __name__ == "__main__":
    main()
