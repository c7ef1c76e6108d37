<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  Tidelark texts, one file per language (tidelark_en.ts, tidelark_es.ts, tidelark_uk.ts).
  Every text is keyed by an id: qtTrId("id") in C++, qsTrId("id") in QML; QT_TRID_NOOP("id")
  marks an id that is looked up later. <source> holds the English text for translators;
  <translation> is what the program shows, so the English file is finished too.
  To add a text: add the same <message id> to all three files, each with a finished translation
  (no type="unfinished"). Ids are dotted: <screen or area>.<name>, e.g. "feed.empty".
  tst_translations fails when an id is missing from a file, unfinished or empty, or used in
  app/ without being here. See app/l10n/README.md.
-->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="authErrorInvalidCredentials">
        <source>Invalid email or password.</source>
        <translation>Invalid email or password.</translation>
    </message>
    <message id="authErrorEmailNotConfirmed">
        <source>Please confirm your email address before signing in.</source>
        <translation>Please confirm your email address before signing in.</translation>
    </message>
    <message id="authErrorEmailInUse">
        <source>An account with this email already exists.</source>
        <translation>An account with this email already exists.</translation>
    </message>
    <message id="authErrorWeakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>Password must be at least 6 characters long.</translation>
    </message>
    <message id="authErrorRateLimit">
        <source>Too many attempts. Please try again later.</source>
        <translation>Too many attempts. Please try again later.</translation>
    </message>
    <message id="authErrorSignupsDisabled">
        <source>New sign-ups are currently disabled.</source>
        <translation>New sign-ups are currently disabled.</translation>
    </message>
    <message id="authErrorNetwork">
        <source>No internet connection. Please check your network.</source>
        <translation>No internet connection. Please check your network.</translation>
    </message>
    <message id="authErrorFillAll">
        <source>Please fill in all fields.</source>
        <translation>Please fill in all fields.</translation>
    </message>
    <message id="confirmationEmailSent">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</translation>
    </message>
    <message id="passwordResetSent">
        <source>Password reset link sent. Please check your email.</source>
        <translation>Password reset link sent. Please check your email.</translation>
    </message>
    <message id="authErrorGeneric">
        <source>Something went wrong. Please try again.</source>
        <translation>Something went wrong. Please try again.</translation>
    </message>
    <message id="label.category.worldNews">
        <source>World News</source>
        <translation>World News</translation>
    </message>
    <message id="label.category.societyHumanRights">
        <source>Society &amp; Human Rights</source>
        <translation>Society &amp; Human Rights</translation>
    </message>
    <message id="label.category.lifestyleTravel">
        <source>Lifestyle &amp; Travel</source>
        <translation>Lifestyle &amp; Travel</translation>
    </message>
    <message id="label.category.cryptoWeb3">
        <source>Crypto &amp; Web3</source>
        <translation>Crypto &amp; Web3</translation>
    </message>
    <message id="label.category.artCulture">
        <source>Art &amp; Culture</source>
        <translation>Art &amp; Culture</translation>
    </message>
    <message id="label.category.environmentClimate">
        <source>Environment &amp; Climate</source>
        <translation>Environment &amp; Climate</translation>
    </message>
    <message id="label.category.healthWellness">
        <source>Health &amp; Wellness</source>
        <translation>Health &amp; Wellness</translation>
    </message>
    <message id="label.category.entertainmentCinema">
        <source>Entertainment &amp; Cinema</source>
        <translation>Entertainment &amp; Cinema</translation>
    </message>
    <message id="label.category.sports">
        <source>Sports</source>
        <translation>Sports</translation>
    </message>
    <message id="label.category.scienceSpace">
        <source>Science &amp; Space</source>
        <translation>Science &amp; Space</translation>
    </message>
    <message id="label.category.businessEconomy">
        <source>Business &amp; Economy</source>
        <translation>Business &amp; Economy</translation>
    </message>
    <message id="label.category.technologyAi">
        <source>Technology &amp; AI</source>
        <translation>Technology &amp; AI</translation>
    </message>
    <message id="label.category.goodNews">
        <source>Good News</source>
        <translation>Good News</translation>
    </message>
    <message id="label.category.inspiringPeople">
        <source>Inspiring People</source>
        <translation>Inspiring People</translation>
    </message>
    <message id="label.category.trendingNow">
        <source>Trending Now</source>
        <translation>Trending Now</translation>
    </message>
    <message id="label.category.futureInnovation">
        <source>Future &amp; Innovation</source>
        <translation>Future &amp; Innovation</translation>
    </message>
    <message id="label.category.hot">
        <source>HOT</source>
        <translation>HOT</translation>
    </message>
    <message id="label.region.northAmerica">
        <source>North America</source>
        <translation>North America</translation>
    </message>
    <message id="label.region.latinAmerica">
        <source>Latin America</source>
        <translation>Latin America</translation>
    </message>
    <message id="label.region.europe">
        <source>Europe</source>
        <translation>Europe</translation>
    </message>
    <message id="label.region.asia">
        <source>Asia</source>
        <translation>Asia</translation>
    </message>
    <message id="label.region.africa">
        <source>Africa</source>
        <translation>Africa</translation>
    </message>
    <message id="label.region.middleEast">
        <source>Middle East</source>
        <translation>Middle East</translation>
    </message>
    <message id="label.region.oceania">
        <source>Oceania</source>
        <translation>Oceania</translation>
    </message>
    <message id="label.segmentCategory.horoscope">
        <source>Daily Horoscope</source>
        <translation>Daily Horoscope</translation>
    </message>
    <message id="label.segmentCategory.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Daily Wisdom &amp; Spiritual</translation>
    </message>
    <message id="label.segmentCategory.births">
        <source>Notable Figures of the Day</source>
        <translation>Notable Figures of the Day</translation>
    </message>
    <message id="label.segmentCategory.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>World Breakthroughs &amp; Events</translation>
    </message>
    <message id="label.segmentCategory.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Holidays &amp; Traditions</translation>
    </message>
    <message id="label.segmentSubcategory.science">
        <source>Science</source>
        <translation>Science</translation>
    </message>
    <message id="label.segmentSubcategory.arts">
        <source>Arts</source>
        <translation>Arts</translation>
    </message>
    <message id="label.segmentSubcategory.history">
        <source>History</source>
        <translation>History</translation>
    </message>
    <message id="label.segmentSubcategory.wisdom">
        <source>Wisdom</source>
        <translation>Wisdom</translation>
    </message>
    <message id="label.segmentSubcategory.observances">
        <source>Observances</source>
        <translation>Observances</translation>
    </message>
    <message id="label.zodiac.aries">
        <source>Aries</source>
        <translation>Aries</translation>
    </message>
    <message id="label.zodiac.taurus">
        <source>Taurus</source>
        <translation>Taurus</translation>
    </message>
    <message id="label.zodiac.gemini">
        <source>Gemini</source>
        <translation>Gemini</translation>
    </message>
    <message id="label.zodiac.cancer">
        <source>Cancer</source>
        <translation>Cancer</translation>
    </message>
    <message id="label.zodiac.leo">
        <source>Leo</source>
        <translation>Leo</translation>
    </message>
    <message id="label.zodiac.virgo">
        <source>Virgo</source>
        <translation>Virgo</translation>
    </message>
    <message id="label.zodiac.libra">
        <source>Libra</source>
        <translation>Libra</translation>
    </message>
    <message id="label.zodiac.scorpio">
        <source>Scorpio</source>
        <translation>Scorpio</translation>
    </message>
    <message id="label.zodiac.sagittarius">
        <source>Sagittarius</source>
        <translation>Sagittarius</translation>
    </message>
    <message id="label.zodiac.capricorn">
        <source>Capricorn</source>
        <translation>Capricorn</translation>
    </message>
    <message id="label.zodiac.aquarius">
        <source>Aquarius</source>
        <translation>Aquarius</translation>
    </message>
    <message id="label.zodiac.pisces">
        <source>Pisces</source>
        <translation>Pisces</translation>
    </message>
    <message id="dailySegmentsNotificationTitle">
        <source>Today's Segments Are Ready</source>
        <translation>Today's Segments Are Ready</translation>
    </message>
    <message id="dailySegmentsNotificationBody">
        <source>Fresh cultural traditions, horoscopes, and historical milestones are live. Add them to your personal radio!</source>
        <translation>Fresh cultural traditions, horoscopes, and historical milestones are live. Add them to your personal radio!</translation>
    </message>
    <message id="radio.noNarratedStories">
        <source>No narrated stories are available in your feed right now.</source>
        <translation>No narrated stories are available in your feed right now.</translation>
    </message>
    <message id="desk.minimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="desk.maximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="desk.restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="desk.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="feed.empty">
        <source>We are unable to find articles for your selected tags and region. Please choose more tags or update your region in settings.</source>
        <translation>We are unable to find articles for your selected tags and region. Please choose more tags or update your region in settings.</translation>
    </message>
    <message id="feed.tryAgain">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="feed.curating">
        <source>Curating your latest news...</source>
        <translation>Curating your latest news...</translation>
    </message>
    <message id="feed.hot">
        <source>HOT</source>
        <translation>HOT</translation>
    </message>
    <message id="feed.all">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="feed.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="feed.listen">
        <source>Listen</source>
        <translation>Listen</translation>
    </message>
    <message id="feed.playing">
        <source>Playing</source>
        <translation>Playing</translation>
    </message>
    <message id="feed.addDigest">
        <source>+Digest</source>
        <translation>+Digest</translation>
    </message>
    <message id="feed.inDigest">
        <source>In Digest</source>
        <translation>In Digest</translation>
    </message>
    <message id="feed.share">
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message id="originals.empty">
        <source>No Originals published yet for this language.</source>
        <translation>No Originals published yet for this language.</translation>
    </message>
    <message id="originals.emptyHint">
        <source>Check back soon for in-depth Tidelark stories.</source>
        <translation>Check back soon for in-depth Tidelark stories.</translation>
    </message>
    <message id="originals.error">
        <source>Could not load Originals.</source>
        <translation>Could not load Originals.</translation>
    </message>
    <message id="originals.tryAgain">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="details.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="details.readFull">
        <source>Read full story at %1</source>
        <translation>Read full story at %1</translation>
    </message>
    <message id="details.sources">
        <source>Sources</source>
        <translation>Sources</translation>
    </message>
    <message id="details.noLink">
        <source>No source link available.</source>
        <translation>No source link available.</translation>
    </message>
    <message id="details.linkFailed">
        <source>Could not open the link.</source>
        <translation>Could not open the link.</translation>
    </message>
    <message id="details.back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="dock.settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="dock.openPlayer">
        <source>Open the full player (%1)</source>
        <translation>Open the full player (%1)</translation>
    </message>
    <message id="dock.bgm">
        <source>Background music</source>
        <translation>Background music</translation>
    </message>
    <message id="dock.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="sleep.timer">
        <source>Sleep timer</source>
        <translation>Sleep timer</translation>
    </message>
    <message id="sleep.off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="sleep.minutes">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="sleep.endOfStory">
        <source>End of this story</source>
        <translation>End of this story</translation>
    </message>
    <message id="sleep.chipEndOfStory">
        <source>End of story</source>
        <translation>End of story</translation>
    </message>
    <message id="dock.noAudioOutput">
        <source>No audio output</source>
        <translation>No audio output</translation>
    </message>
    <message id="shell.offline">
        <source>Offline. Trying to reconnect…</source>
        <translation>Offline. Trying to reconnect…</translation>
    </message>
    <message id="player.nowPlaying">
        <source>Now Playing</source>
        <translation>Now Playing</translation>
    </message>
    <message id="player.speedNow">
        <source>Narration speed %1</source>
        <translation>Narration speed %1</translation>
    </message>
    <message id="player.speedCycle">
        <source>Click for the next speed; [ and ] step it from the keyboard</source>
        <translation>Click for the next speed; [ and ] step it from the keyboard</translation>
    </message>
    <message id="player.speedChoose">
        <source>Choose narration speed</source>
        <translation>Choose narration speed</translation>
    </message>
    <message id="player.speedNormal">
        <source>%1 (normal)</source>
        <translation>%1 (normal)</translation>
    </message>
    <message id="share.title">
        <source>Share Article</source>
        <translation>Share Article</translation>
    </message>
    <message id="share.saveImage">
        <source>Save Image</source>
        <translation>Save Image</translation>
    </message>
    <message id="share.copyLink">
        <source>Copy Link</source>
        <translation>Copy Link</translation>
    </message>
    <message id="share.messages">
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message id="share.mail">
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message id="share.more">
        <source>Share via...</source>
        <translation>Share via...</translation>
    </message>
    <message id="share.saved">
        <source>Saved to Photos</source>
        <translation>Saved to Photos</translation>
    </message>
    <message id="share.tryAgain">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="share.imageReady">
        <source>Story card and text copied: paste them into your post</source>
        <translation>Story card and text copied: paste them into your post</translation>
    </message>
    <message id="share.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="share.linkCopied">
        <source>Link copied</source>
        <translation>Link copied</translation>
    </message>
    <message id="setup.languageTitle">
        <source>Select Language</source>
        <translation>Select Language</translation>
    </message>
    <message id="setup.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Choose your preferred language.</translation>
    </message>
    <message id="setup.regionTitle">
        <source>Select Your Region</source>
        <translation>Select Your Region</translation>
    </message>
    <message id="setup.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Your feed prioritizes news from your region, then global and other regions.</translation>
    </message>
    <message id="setup.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Favorite Categories</translation>
    </message>
    <message id="setup.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Personalize your feed and daily digests</translation>
    </message>
    <message id="setup.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Select at least 3 categories to continue (%1/3 selected)</translation>
    </message>
    <message id="setup.continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="setup.lang.en">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="setup.lang.uk">
        <source>Ukrainian</source>
        <translation>Ukrainian</translation>
    </message>
    <message id="setup.lang.es">
        <source>Spanish</source>
        <translation>Spanish</translation>
    </message>
    <message id="main.login">
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
    <message id="desk.myDigest">
        <source>My Digest</source>
        <translation>My Digest</translation>
    </message>
    <message id="desk.segments">
        <source>Segments</source>
        <translation>Segments</translation>
    </message>
    <message id="desk.newsFeed">
        <source>News Feed</source>
        <translation>News Feed</translation>
    </message>
    <message id="desk.originals">
        <source>Tidelark Originals</source>
        <translation>Tidelark Originals</translation>
    </message>
    <message id="desk.read">
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <!-- Sign-in page -->
    <message id="account.back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="account.showPassword">
        <source>Show password</source>
        <translation>Show password</translation>
    </message>
    <message id="signin.tagline">
        <source>Your Personal AI-Powered
News Aggregator</source>
        <translation>Your Personal AI-Powered
News Aggregator</translation>
    </message>
    <message id="signin.subtitle">
        <source>Read and listen only to the news you want.</source>
        <translation>Read and listen only to the news you want.</translation>
    </message>
    <message id="signin.email">
        <source>Email Address</source>
        <translation>Email Address</translation>
    </message>
    <message id="signin.password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="signin.forgot">
        <source>Forgot Password?</source>
        <translation>Forgot Password?</translation>
    </message>
    <message id="signin.signIn">
        <source>Sign In</source>
        <translation>Sign In</translation>
    </message>
    <message id="signin.noAccount">
        <source>Don't have an account? </source>
        <translation>Don't have an account? </translation>
    </message>
    <message id="signin.signUp">
        <source>Sign Up</source>
        <translation>Sign Up</translation>
    </message>
    <message id="signin.explore">
        <source>Explore without an account</source>
        <translation>Explore without an account</translation>
    </message>
    <message id="signin.fillAll">
        <source>Please fill in all fields.</source>
        <translation>Please fill in all fields.</translation>
    </message>
    <message id="signin.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="signin.sendReset">
        <source>Send Reset Link</source>
        <translation>Send Reset Link</translation>
    </message>
    <!-- Registration page -->
    <message id="register.title">
        <source>Create Account</source>
        <translation>Create Account</translation>
    </message>
    <message id="register.subtitle">
        <source>Join Tidelark to start your personalized audio news journey.</source>
        <translation>Join Tidelark to start your personalized audio news journey.</translation>
    </message>
    <message id="register.agree">
        <source>I agree to the</source>
        <translation>I agree to the</translation>
    </message>
    <message id="register.terms">
        <source>Terms of Service</source>
        <translation>Terms of Service</translation>
    </message>
    <message id="register.privacy">
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message id="register.weakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>Password must be at least 6 characters long.</translation>
    </message>
    <message id="register.haveAccount">
        <source>Already have an account? </source>
        <translation>Already have an account? </translation>
    </message>
    <!-- Check-your-inbox page -->
    <message id="inbox.title">
        <source>Check your inbox</source>
        <translation>Check your inbox</translation>
    </message>
    <message id="inbox.body">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</translation>
    </message>
    <message id="inbox.openMail">
        <source>Open Email App</source>
        <translation>Open Email App</translation>
    </message>
    <message id="inbox.resend">
        <source>Resend Email</source>
        <translation>Resend Email</translation>
    </message>
    <message id="inbox.back">
        <source>Back to Sign In</source>
        <translation>Back to Sign In</translation>
    </message>
    <message id="inbox.resent">
        <source>Verification email sent. Check your inbox.</source>
        <translation>Verification email sent. Check your inbox.</translation>
    </message>
    <!-- Onboarding page -->
    <message id="onboarding.title1">
        <source>Your Personal AI News Radio</source>
        <translation>Your Personal AI News Radio</translation>
    </message>
    <message id="onboarding.body1">
        <source>Read and listen in brief — only to news that matters to you.</source>
        <translation>Read and listen in brief — only to news that matters to you.</translation>
    </message>
    <message id="onboarding.title2">
        <source>Curate Your Daily Digest</source>
        <translation>Curate Your Daily Digest</translation>
    </message>
    <message id="onboarding.body2">
        <source>Pick your favorite news and daily segments (horoscopes, history, wisdom) to build your personal broadcast.</source>
        <translation>Pick your favorite news and daily segments (horoscopes, history, wisdom) to build your personal broadcast.</translation>
    </message>
    <message id="onboarding.title3">
        <source>Listen Anywhere, Anytime</source>
        <translation>Listen Anywhere, Anytime</translation>
    </message>
    <message id="onboarding.body3">
        <source>Stream your custom news station on your morning walk, commute, or coffee break with our beta neural voices.</source>
        <translation>Stream your custom news station on your morning walk, commute, or coffee break with our beta neural voices.</translation>
    </message>
    <message id="onboarding.next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="onboarding.start">
        <source>Get Started</source>
        <translation>Get Started</translation>
    </message>
    <message id="onboarding.skip">
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <!-- Guest welcome page -->
    <message id="welcome.regionTitle">
        <source>Select Your Region</source>
        <translation>Select Your Region</translation>
    </message>
    <message id="welcome.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Your feed prioritizes news from your region, then global and other regions.</translation>
    </message>
    <message id="welcome.languageTitle">
        <source>Select Language</source>
        <translation>Select Language</translation>
    </message>
    <message id="welcome.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Choose your preferred language.</translation>
    </message>
    <message id="welcome.langEn">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="welcome.langUk">
        <source>Ukrainian</source>
        <translation>Ukrainian</translation>
    </message>
    <message id="welcome.langEs">
        <source>Spanish</source>
        <translation>Spanish</translation>
    </message>
    <message id="welcome.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Favorite Categories</translation>
    </message>
    <message id="welcome.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Personalize your feed and daily digests</translation>
    </message>
    <message id="welcome.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Select at least 3 categories to continue (%1/3 selected)</translation>
    </message>
    <message id="welcome.chooseRegion">
        <source>Choose your region to continue</source>
        <translation>Choose your region to continue</translation>
    </message>
    <message id="welcome.continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="segments.title">
        <source>Segments</source>
        <translation>Segments</translation>
    </message>
    <message id="segments.hint">
        <source>Explore daily micro-content. Tap +Digest to add to your personal station.</source>
        <translation>Explore daily micro-content. Tap +Digest to add to your personal station.</translation>
    </message>
    <message id="segments.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Daily Wisdom &amp; Spiritual</translation>
    </message>
    <message id="segments.horoscope">
        <source>Daily Horoscope</source>
        <translation>Daily Horoscope</translation>
    </message>
    <message id="segments.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Holidays &amp; Traditions</translation>
    </message>
    <message id="segments.births">
        <source>Notable Figures of the Day</source>
        <translation>Notable Figures of the Day</translation>
    </message>
    <message id="segments.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>World Breakthroughs &amp; Events</translation>
    </message>
    <message id="segments.empty">
        <source>No daily segments yet. Check back soon.</source>
        <translation>No daily segments yet. Check back soon.</translation>
    </message>
    <message id="segments.error">
        <source>Could not load daily segments.</source>
        <translation>Could not load daily segments.</translation>
    </message>
    <message id="segments.tryAgain">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="segments.listen">
        <source>Listen</source>
        <translation>Listen</translation>
    </message>
    <message id="segments.playing">
        <source>Playing</source>
        <translation>Playing</translation>
    </message>
    <message id="segments.addDigest">
        <source>+Digest</source>
        <translation>+Digest</translation>
    </message>
    <message id="segments.inDigest">
        <source>✓ Digest</source>
        <translation>✓ Digest</translation>
    </message>
    <message id="saved.loginRequired">
        <source>Log in to see your saved articles</source>
        <translation>Log in to see your saved articles</translation>
    </message>
    <message id="saved.header">
        <source>My Curated Digest</source>
        <translation>My Curated Digest</translation>
    </message>
    <message id="saved.hint">
        <source>Your personal newsroom. Press Play All to listen to your curated daily show.</source>
        <translation>Your personal newsroom. Press Play All to listen to your curated daily show.</translation>
    </message>
    <message id="saved.today">
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message id="saved.tryAgain">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="saved.ctaTitle">
        <source>Build Your Daily Broadcast</source>
        <translation>Build Your Daily Broadcast</translation>
    </message>
    <message id="saved.ctaBody">
        <source>Want a custom playlist? Save articles and daily segments from the feed to curate your personalized queue.</source>
        <translation>Want a custom playlist? Save articles and daily segments from the feed to curate your personalized queue.</translation>
    </message>
    <message id="saved.calendarNote">
        <source>Saved digest stories and radio history are preserved for the last 14 days</source>
        <translation>Saved digest stories and radio history are preserved for the last 14 days</translation>
    </message>
    <message id="saved.calendarOk">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="saved.calendarCancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="saved.playAll">
        <source>Play All</source>
        <translation>Play All</translation>
    </message>
    <message id="saved.playAllCount">
        <source>%1 stories • back-to-back</source>
        <translation>%1 stories • back-to-back</translation>
    </message>
    <message id="saved.mixSmart">
        <source>Smart Mix</source>
        <translation>Smart Mix</translation>
    </message>
    <message id="saved.mixRandom">
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message id="saved.mixAsAdded">
        <source>As Added</source>
        <translation>As Added</translation>
    </message>
    <message id="radio.heroTitle">
        <source>Instant News Radio</source>
        <translation>Instant News Radio</translation>
    </message>
    <message id="radio.heroSubtitle">
        <source>Continuous stream of fresh news &amp; daily wisdom</source>
        <translation>Continuous stream of fresh news &amp; daily wisdom</translation>
    </message>
    <message id="radio.start">
        <source>Start Radio Stream</source>
        <translation>Start Radio Stream</translation>
    </message>
    <message id="radio.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="radio.liveBadge">
        <source>LIVE NEWSROOM RADIO</source>
        <translation>LIVE NEWSROOM RADIO</translation>
    </message>
    <message id="card.listen">
        <source>Listen</source>
        <translation>Listen</translation>
    </message>
    <message id="card.playing">
        <source>Playing</source>
        <translation>Playing</translation>
    </message>
    <message id="card.read">
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <message id="card.share">
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message id="card.segmentMeta">
        <source>Tidelark • today</source>
        <translation>Tidelark • today</translation>
    </message>
    <message id="profile.title">
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message id="profile.managePrefs">
        <source>Manage Preferences</source>
        <translation>Manage Preferences</translation>
    </message>
    <message id="profile.region">
        <source>Preferred Region</source>
        <translation>Preferred Region</translation>
    </message>
    <message id="profile.categories">
        <source>Favorite Categories</source>
        <translation>Favorite Categories</translation>
    </message>
    <message id="profile.selectedCount">
        <source>(%1 selected)</source>
        <translation>(%1 selected)</translation>
    </message>
    <message id="profile.settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="profile.language">
        <source>Global Language</source>
        <translation>Global Language</translation>
    </message>
    <message id="profile.appearance">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="profile.dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="profile.light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="profile.legal">
        <source>Legal &amp; Support</source>
        <translation>Legal &amp; Support</translation>
    </message>
    <message id="profile.terms">
        <source>Terms of Service</source>
        <translation>Terms of Service</translation>
    </message>
    <message id="profile.privacy">
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message id="profile.contact">
        <source>Contact Us</source>
        <translation>Contact Us</translation>
    </message>
    <message id="profile.logout">
        <source>Log Out</source>
        <translation>Log Out</translation>
    </message>
    <message id="profile.guest">
        <source>You are browsing as a guest.</source>
        <translation>You are browsing as a guest.</translation>
    </message>
    <message id="profile.login">
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
    <message id="profile.createAccount">
        <source>Create Account</source>
        <translation>Create Account</translation>
    </message>
    <message id="profile.edit">
        <source>Edit Profile</source>
        <translation>Edit Profile</translation>
    </message>
    <message id="profile.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="profile.fullName">
        <source>Full Name</source>
        <translation>Full Name</translation>
    </message>
    <message id="profile.email">
        <source>Email Address</source>
        <translation>Email Address</translation>
    </message>
    <message id="profile.editNote">
        <source>Your profile information is used for personalizing your daily digests and news feed.</source>
        <translation>Your profile information is used for personalizing your daily digests and news feed.</translation>
    </message>
    <message id="profile.bgm">
        <source>Background music</source>
        <translation>Background music</translation>
    </message>
    <message id="profile.bgmOff">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="profile.bgmEnable">
        <source>Enable background music</source>
        <translation>Enable background music</translation>
    </message>
    <message id="profile.bgmVolume">
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message id="prefs.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Favorite Categories</translation>
    </message>
    <message id="prefs.regionTitle">
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message id="notif.title">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="notif.on">
        <source>On</source>
        <translation>On</translation>
    </message>
    <message id="notif.off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="notif.allow">
        <source>Allow Notifications</source>
        <translation>Allow Notifications</translation>
    </message>
    <message id="notif.daily">
        <source>Daily Segments</source>
        <translation>Daily Segments</translation>
    </message>
    <message id="notif.dailySub">
        <source>Morning delivery at 6:00 AM</source>
        <translation>Morning delivery at 6:00 AM</translation>
    </message>
    <message id="notif.hot">
        <source>Super Hot News</source>
        <translation>Super Hot News</translation>
    </message>
    <message id="notif.hotSub">
        <source>Critical global updates (Max 1/day)</source>
        <translation>Critical global updates (Max 1/day)</translation>
    </message>
    <message id="notif.originals">
        <source>Tidelark Originals</source>
        <translation>Tidelark Originals</translation>
    </message>
    <message id="notif.originalsSub">
        <source>Exclusive investigative briefs (Max 1/day)</source>
        <translation>Exclusive investigative briefs (Max 1/day)</translation>
    </message>
    <message id="methods.title">
        <source>Authorization &amp; Security</source>
        <translation>Authorization &amp; Security</translation>
    </message>
    <message id="methods.desktopNotice">
        <source>Account linking &amp; synchronization is supported across all platforms, but account linking can currently only be performed via the mobile apps (iOS &amp; Android). We apologize for the inconvenience — we are actively bringing this functionality to desktop soon.</source>
        <translation>Account linking &amp; synchronization is supported across all platforms, but account linking can currently only be performed via the mobile apps (iOS &amp; Android). We apologize for the inconvenience — we are actively bringing this functionality to desktop soon.</translation>
    </message>
    <message id="methods.connected">
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message id="methods.connect">
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message id="methods.setAccountPassword">
        <source>Set Account Password</source>
        <translation>Set Account Password</translation>
    </message>
    <message id="methods.changePassword">
        <source>Change Password</source>
        <translation>Change Password</translation>
    </message>
    <message id="methods.changeEmail">
        <source>Change Email</source>
        <translation>Change Email</translation>
    </message>
    <message id="methods.pending">
        <source>Verification pending for %1</source>
        <translation>Verification pending for %1</translation>
    </message>
    <message id="methods.lastMethod">
        <source>Add another sign-in method before unlinking this one.</source>
        <translation>Add another sign-in method before unlinking this one.</translation>
    </message>
    <message id="methods.unlink">
        <source>Unlink</source>
        <translation>Unlink</translation>
    </message>
    <message id="methods.unlinkQuestion">
        <source>Unlink %1 from this account?</source>
        <translation>Unlink %1 from this account?</translation>
    </message>
    <message id="methods.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="methods.unlinked">
        <source>%1 unlinked</source>
        <translation>%1 unlinked</translation>
    </message>
    <message id="methods.emailSent">
        <source>Confirmation email sent! Please check both your old and new inbox to confirm.</source>
        <translation>Confirmation email sent! Please check both your old and new inbox to confirm.</translation>
    </message>
    <message id="methods.passwordSet">
        <source>Password successfully set!</source>
        <translation>Password successfully set!</translation>
    </message>
    <message id="methods.passwordUpdated">
        <source>Password updated successfully</source>
        <translation>Password updated successfully</translation>
    </message>
    <message id="methods.currentIncorrect">
        <source>Current password is incorrect</source>
        <translation>Current password is incorrect</translation>
    </message>
    <message id="methods.emailInfo">
        <source>A confirmation link will be sent to verify your new email address. Please check both your current and new inbox.</source>
        <translation>A confirmation link will be sent to verify your new email address. Please check both your current and new inbox.</translation>
    </message>
    <message id="methods.newEmail">
        <source>New Email Address</source>
        <translation>New Email Address</translation>
    </message>
    <message id="methods.currentPassword">
        <source>Current Password</source>
        <translation>Current Password</translation>
    </message>
    <message id="methods.sendVerification">
        <source>Send Verification</source>
        <translation>Send Verification</translation>
    </message>
    <message id="methods.invalidEmail">
        <source>Enter a valid email address</source>
        <translation>Enter a valid email address</translation>
    </message>
    <message id="methods.setPassword">
        <source>Set Password</source>
        <translation>Set Password</translation>
    </message>
    <message id="methods.newPassword">
        <source>New Password</source>
        <translation>New Password</translation>
    </message>
    <message id="methods.confirmPassword">
        <source>Confirm Password</source>
        <translation>Confirm Password</translation>
    </message>
    <message id="methods.update">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="methods.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="methods.mismatch">
        <source>Passwords do not match</source>
        <translation>Passwords do not match</translation>
    </message>
    <message id="methods.tooShort">
        <source>Password must be at least %1 characters</source>
        <translation>Password must be at least %1 characters</translation>
    </message>
    <message id="methods.needSymbol">
        <source>Password must include at least one number or symbol</source>
        <translation>Password must include at least one number or symbol</translation>
    </message>
    <message id="a11y.nowPlaying">
        <source>Playing: %1</source>
        <translation>Playing: %1</translation>
    </message>
    <message id="a11y.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="a11y.play">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="a11y.pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="a11y.previousStory">
        <source>Previous story</source>
        <translation>Previous story</translation>
    </message>
    <message id="a11y.nextStory">
        <source>Next story</source>
        <translation>Next story</translation>
    </message>
    <message id="a11y.back10">
        <source>Back 10 seconds</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message id="a11y.forward10">
        <source>Forward 10 seconds</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message id="a11y.mute">
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message id="a11y.unmute">
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message id="a11y.timeline">
        <source>Story position</source>
        <translation>Story position</translation>
    </message>
    <message id="a11y.timelineValue">
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message id="a11y.volume">
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message id="a11y.percent">
        <source>%1 percent</source>
        <translation>%1 percent</translation>
    </message>
    <message id="a11y.dismissMessage">
        <source>Press to dismiss</source>
        <translation>Press to dismiss</translation>
    </message>
    <message id="a11y.dismissHint">
        <source>Dismiss hint</source>
        <translation>Dismiss hint</translation>
    </message>
    <message id="a11y.slideOf">
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message id="a11y.closePlayer">
        <source>Close the player</source>
        <translation>Close the player</translation>
    </message>
    <message id="a11y.openPlayer">
        <source>Opens the full player</source>
        <translation>Opens the full player</translation>
    </message>
    <message id="a11y.removeFromDigest">
        <source>Remove from digest: %1</source>
        <translation>Remove from digest: %1</translation>
    </message>
    <message id="a11y.previousMonth">
        <source>Previous month</source>
        <translation>Previous month</translation>
    </message>
    <message id="a11y.nextMonth">
        <source>Next month</source>
        <translation>Next month</translation>
    </message>
    <message id="a11y.chooseDay">
        <source>Digest of %1, choose another day</source>
        <translation>Digest of %1, choose another day</translation>
    </message>
</context>
</TS>
