// Runs the official JavaScript client (supabase-js 2) through the calls Tidelark makes, against a
// running local backend. Not part of the test suite (it needs npm):
//   npm install @supabase/supabase-js@2 && set -a && . var/backend/env && set +a && node supabase-js-smoke.mjs
// Every line should show data, not an error (except the two deliberate ones: unconfirmed sign-in and
// getUser after sign-out).
import { createClient } from '@supabase/supabase-js';
import fs from 'fs';
const url = process.env.TIDELARK_BACKEND_URL, key = process.env.TIDELARK_PUBLISHABLE_KEY;
const mem = {}; const storage = { getItem: k => mem[k] ?? null, setItem: (k, v) => { mem[k] = v; }, removeItem: k => { delete mem[k]; } };
const sb = createClient(url, key, { auth: { persistSession: true, storage, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' }, realtime: { transport: class { } } });
const log = (name, r) => console.log(name, JSON.stringify(r.error ?? (Array.isArray(r.data) ? `rows=${r.data.length}` : r.data && Object.keys(r.data).slice(0,6))));
const email = `js-${Date.now()}@example.com`;
log('signUp', await sb.auth.signUp({ email, password: 'js-pass-123', options: { data: { full_name: 'Js' }, emailRedirectTo: 'tidelark://login-callback' } }));
log('signIn unconfirmed', await sb.auth.signInWithPassword({ email, password: 'js-pass-123' }));
// follow the PKCE link
const dir = process.env.TIDELARK_MAILBOX_DIR;
const mail = fs.readdirSync(dir).sort().reverse().map(f => JSON.parse(fs.readFileSync(`${dir}/${f}`))).find(m => m.to === email);
const res = await fetch(mail.links[0], { redirect: 'manual' });
const code = new URL(res.headers.get('location').replace('tidelark://login-callback', 'http://x/')).searchParams.get('code');
log('exchange', await sb.auth.exchangeCodeForSession(code));
log('getUser', await sb.auth.getUser());
const cols = 'id,title,categories,created_at,audio_url_en,tags';
log('articles', await sb.from('articles').select(cols).not('audio_url_en', 'is', null).overlaps('categories', ['Sports', 'Science & Space']).order('created_at', { ascending: false, nullsFirst: false }).order('published_at', { ascending: false, nullsFirst: false }).limit(100));
log('originals', await sb.from('articles').select(cols).not('audio_url_en', 'is', null).ilike('tags', '%original%').limit(40));
log('feed', await sb.rpc('get_user_feed', { p_user_id: (await sb.auth.getUser()).data.user.id, p_user_lang: 'es', p_user_region: 'Europe', p_categories: [], p_limit: 100 }));
const uid = (await sb.auth.getUser()).data.user.id;
log('upsert profile', await sb.from('profiles').upsert({ id: uid, email, full_name: 'Js', name: 'Js', updated_at: new Date().toISOString() }));
log('profile maybeSingle', await sb.from('profiles').select('*').eq('id', uid).maybeSingle());
const art = (await sb.from('articles').select('id').limit(1).single()).data.id;
log('save', await sb.from('saved_articles').insert({ profile_id: uid, user_id: uid, article_id: art, saved_at: new Date().toISOString(), created_at: new Date().toISOString() }));
log('isSaved', await sb.from('saved_articles').select('id').eq('profile_id', uid).eq('article_id', art).maybeSingle());
log('saved list', await sb.from('saved_articles').select('article_id, created_at').eq('profile_id', uid).gte('created_at', new Date(Date.now() - 14 * 86400e3).toISOString()).order('created_at', { ascending: false }));
log('in ids', await sb.from('articles').select(cols).in('id', [art]));
log('delete', await sb.from('saved_articles').delete().eq('profile_id', uid).eq('article_id', art));
const today = new Date().toISOString().slice(0, 10);
log('segments', await sb.from('daily_segments').select('*').eq('publish_date', today).eq('language', 'uk').not('audio_url', 'is', null).order('created_at', { ascending: true, nullsFirst: false }));
log('latest', await sb.from('daily_segments').select('publish_date').eq('language', 'en').not('audio_url', 'is', null).order('publish_date', { ascending: false }).limit(1).maybeSingle());
log('updateUser', await sb.auth.updateUser({ data: { name: 'J' } }));
log('refresh', await sb.auth.refreshSession());
log('resetPassword', await sb.auth.resetPasswordForEmail(email, { redirectTo: 'tidelark://login-callback' }));
log('oauth url', await sb.auth.signInWithOAuth({ provider: 'google', options: { redirectTo: 'tidelark://login-callback', skipBrowserRedirect: true } }));
log('identities', await sb.auth.getUserIdentities());
log('signOut', await sb.auth.signOut({ scope: 'local' }));
log('getUser after', await sb.auth.getUser());
