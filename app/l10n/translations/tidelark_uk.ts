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
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name></name>
    <message id="authErrorInvalidCredentials">
        <source>Invalid email or password.</source>
        <translation>Невірна електронна пошта або пароль.</translation>
    </message>
    <message id="authErrorEmailNotConfirmed">
        <source>Please confirm your email address before signing in.</source>
        <translation>Будь ласка, підтвердіть свою електронну пошту перед входом.</translation>
    </message>
    <message id="authErrorEmailInUse">
        <source>An account with this email already exists.</source>
        <translation>Обліковий запис із такою поштою вже існує.</translation>
    </message>
    <message id="authErrorWeakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>Пароль має містити щонайменше 6 символів.</translation>
    </message>
    <message id="authErrorRateLimit">
        <source>Too many attempts. Please try again later.</source>
        <translation>Забагато спроб. Спробуйте пізніше.</translation>
    </message>
    <message id="authErrorSignupsDisabled">
        <source>New sign-ups are currently disabled.</source>
        <translation>Нові реєстрації наразі вимкнено.</translation>
    </message>
    <message id="authErrorNetwork">
        <source>No internet connection. Please check your network.</source>
        <translation>Немає з'єднання з інтернетом. Перевірте мережу.</translation>
    </message>
    <message id="authErrorFillAll">
        <source>Please fill in all fields.</source>
        <translation>Будь ласка, заповніть усі поля.</translation>
    </message>
    <message id="confirmationEmailSent">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>Ми надіслали вам лист із посиланням для підтвердження. Відкрийте його та натисніть посилання, щоб підтвердити адресу, а потім увійдіть.</translation>
    </message>
    <message id="passwordResetSent">
        <source>Password reset link sent. Please check your email.</source>
        <translation>Посилання для скидання пароля надіслано. Перевірте пошту.</translation>
    </message>
    <message id="authErrorGeneric">
        <source>Something went wrong. Please try again.</source>
        <translation>Щось пішло не так. Спробуйте ще раз.</translation>
    </message>
    <message id="label.category.worldNews">
        <source>World News</source>
        <translation>Світові новини</translation>
    </message>
    <message id="label.category.societyHumanRights">
        <source>Society &amp; Human Rights</source>
        <translation>Суспільство та права людини</translation>
    </message>
    <message id="label.category.lifestyleTravel">
        <source>Lifestyle &amp; Travel</source>
        <translation>Лайфстайл та подорожі</translation>
    </message>
    <message id="label.category.cryptoWeb3">
        <source>Crypto &amp; Web3</source>
        <translation>Крипто та Web3</translation>
    </message>
    <message id="label.category.artCulture">
        <source>Art &amp; Culture</source>
        <translation>Мистецтво та культура</translation>
    </message>
    <message id="label.category.environmentClimate">
        <source>Environment &amp; Climate</source>
        <translation>Довкілля та клімат</translation>
    </message>
    <message id="label.category.healthWellness">
        <source>Health &amp; Wellness</source>
        <translation>Здоров'я та добробут</translation>
    </message>
    <message id="label.category.entertainmentCinema">
        <source>Entertainment &amp; Cinema</source>
        <translation>Розваги та кіно</translation>
    </message>
    <message id="label.category.sports">
        <source>Sports</source>
        <translation>Спорт</translation>
    </message>
    <message id="label.category.scienceSpace">
        <source>Science &amp; Space</source>
        <translation>Наука та космос</translation>
    </message>
    <message id="label.category.businessEconomy">
        <source>Business &amp; Economy</source>
        <translation>Бізнес та економіка</translation>
    </message>
    <message id="label.category.technologyAi">
        <source>Technology &amp; AI</source>
        <translation>Технології та ІТ</translation>
    </message>
    <message id="label.category.goodNews">
        <source>Good News</source>
        <translation>Добрі новини</translation>
    </message>
    <message id="label.category.inspiringPeople">
        <source>Inspiring People</source>
        <translation>Люди, що надихають</translation>
    </message>
    <message id="label.category.trendingNow">
        <source>Trending Now</source>
        <translation>В тренді</translation>
    </message>
    <message id="label.category.futureInnovation">
        <source>Future &amp; Innovation</source>
        <translation>Майбутнє та інновації</translation>
    </message>
    <message id="label.category.hot">
        <source>HOT</source>
        <translation>ГАРЯЧЕ</translation>
    </message>
    <message id="label.region.northAmerica">
        <source>North America</source>
        <translation>Північна Америка</translation>
    </message>
    <message id="label.region.latinAmerica">
        <source>Latin America</source>
        <translation>Латинська Америка</translation>
    </message>
    <message id="label.region.europe">
        <source>Europe</source>
        <translation>Європа</translation>
    </message>
    <message id="label.region.asia">
        <source>Asia</source>
        <translation>Азія</translation>
    </message>
    <message id="label.region.africa">
        <source>Africa</source>
        <translation>Африка</translation>
    </message>
    <message id="label.region.middleEast">
        <source>Middle East</source>
        <translation>Близький Схід</translation>
    </message>
    <message id="label.region.oceania">
        <source>Oceania</source>
        <translation>Океанія</translation>
    </message>
    <message id="label.segmentCategory.horoscope">
        <source>Daily Horoscope</source>
        <translation>Гороскоп дня</translation>
    </message>
    <message id="label.segmentCategory.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Мудрість та духовність дня</translation>
    </message>
    <message id="label.segmentCategory.births">
        <source>Notable Figures of the Day</source>
        <translation>Видатні постаті дня</translation>
    </message>
    <message id="label.segmentCategory.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>Світові прориви та події</translation>
    </message>
    <message id="label.segmentCategory.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Свята та традиції</translation>
    </message>
    <message id="label.segmentSubcategory.science">
        <source>Science</source>
        <translation>Наука</translation>
    </message>
    <message id="label.segmentSubcategory.arts">
        <source>Arts</source>
        <translation>Мистецтво</translation>
    </message>
    <message id="label.segmentSubcategory.history">
        <source>History</source>
        <translation>Історія</translation>
    </message>
    <message id="label.segmentSubcategory.wisdom">
        <source>Wisdom</source>
        <translation>Мудрість</translation>
    </message>
    <message id="label.segmentSubcategory.observances">
        <source>Observances</source>
        <translation>Свята</translation>
    </message>
    <message id="label.zodiac.aries">
        <source>Aries</source>
        <translation>Овен</translation>
    </message>
    <message id="label.zodiac.taurus">
        <source>Taurus</source>
        <translation>Телець</translation>
    </message>
    <message id="label.zodiac.gemini">
        <source>Gemini</source>
        <translation>Близнюки</translation>
    </message>
    <message id="label.zodiac.cancer">
        <source>Cancer</source>
        <translation>Рак</translation>
    </message>
    <message id="label.zodiac.leo">
        <source>Leo</source>
        <translation>Лев</translation>
    </message>
    <message id="label.zodiac.virgo">
        <source>Virgo</source>
        <translation>Діва</translation>
    </message>
    <message id="label.zodiac.libra">
        <source>Libra</source>
        <translation>Терези</translation>
    </message>
    <message id="label.zodiac.scorpio">
        <source>Scorpio</source>
        <translation>Скорпіон</translation>
    </message>
    <message id="label.zodiac.sagittarius">
        <source>Sagittarius</source>
        <translation>Стрілець</translation>
    </message>
    <message id="label.zodiac.capricorn">
        <source>Capricorn</source>
        <translation>Козеріг</translation>
    </message>
    <message id="label.zodiac.aquarius">
        <source>Aquarius</source>
        <translation>Водолій</translation>
    </message>
    <message id="label.zodiac.pisces">
        <source>Pisces</source>
        <translation>Риби</translation>
    </message>
    <message id="dailySegmentsNotificationTitle">
        <source>Today's Segments Are Ready</source>
        <translation>Щоденні сегменти вже зібрані</translation>
    </message>
    <message id="dailySegmentsNotificationBody">
        <source>Fresh cultural traditions, horoscopes, and historical milestones are live. Add them to your personal radio!</source>
        <translation>Свіжі традиції, гороскопи та видатні постаті дня вже готові. Додайте їх до свого персонального радіо!</translation>
    </message>
    <message id="radio.noNarratedStories">
        <source>No narrated stories are available in your feed right now.</source>
        <translation>Зараз у стрічці немає озвучених історій.</translation>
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
        <translation>Новин не знайдено для обраних категорій.</translation>
    </message>
    <message id="feed.tryAgain">
        <source>Try Again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message id="feed.curating">
        <source>Curating your latest news...</source>
        <translation>Готуємо ваші останні новини...</translation>
    </message>
    <message id="feed.hot">
        <source>HOT</source>
        <translation>ГАРЯЧЕ</translation>
    </message>
    <message id="feed.all">
        <source>All</source>
        <translation>Всі</translation>
    </message>
    <message id="feed.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="feed.listen">
        <source>Listen</source>
        <translation>Слухати</translation>
    </message>
    <message id="feed.playing">
        <source>Playing</source>
        <translation>Грає</translation>
    </message>
    <message id="feed.addDigest">
        <source>+Digest</source>
        <translation>+Дайджест</translation>
    </message>
    <message id="feed.inDigest">
        <source>In Digest</source>
        <translation>У дайджесті</translation>
    </message>
    <message id="feed.share">
        <source>Share</source>
        <translation>Поділитися</translation>
    </message>
    <message id="originals.empty">
        <source>No Originals published yet for this language.</source>
        <translation>Для цієї мови ще немає оригіналів.</translation>
    </message>
    <message id="originals.emptyHint">
        <source>Check back soon for in-depth Tidelark stories.</source>
        <translation>Незабаром з’являться поглиблені історії Tidelark.</translation>
    </message>
    <message id="originals.error">
        <source>Could not load Originals.</source>
        <translation>Could not load Originals.</translation>
    </message>
    <message id="originals.tryAgain">
        <source>Try Again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message id="details.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="details.readFull">
        <source>Read full story at %1</source>
        <translation>Прочитати повну історію на %1</translation>
    </message>
    <message id="details.sources">
        <source>Sources</source>
        <translation>Джерела</translation>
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
        <translation>Назад</translation>
    </message>
    <message id="dock.settings">
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message id="dock.openPlayer">
        <source>Open the full player (%1)</source>
        <translation>Відкрити повний плеєр (%1)</translation>
    </message>
    <message id="dock.bgm">
        <source>Background music</source>
        <translation>Фонова музика</translation>
    </message>
    <message id="dock.close">
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message id="sleep.timer">
        <source>Sleep timer</source>
        <translation>Таймер сну</translation>
    </message>
    <message id="sleep.off">
        <source>Off</source>
        <translation>Вимкнено</translation>
    </message>
    <message id="sleep.minutes">
        <source>%1 min</source>
        <translation>%1 хв</translation>
    </message>
    <message id="sleep.endOfStory">
        <source>End of this story</source>
        <translation>Наприкінці цієї історії</translation>
    </message>
    <message id="sleep.chipEndOfStory">
        <source>End of story</source>
        <translation>Кінець історії</translation>
    </message>
    <message id="dock.noAudioOutput">
        <source>No audio output</source>
        <translation>Немає аудіовиходу</translation>
    </message>
    <message id="shell.offline">
        <source>Offline. Trying to reconnect…</source>
        <translation>Немає з’єднання. Пробуємо під’єднатися…</translation>
    </message>
    <message id="player.nowPlaying">
        <source>Now Playing</source>
        <translation>Зараз грає</translation>
    </message>
    <message id="player.speedNow">
        <source>Narration speed %1</source>
        <translation>Швидкість озвучення %1</translation>
    </message>
    <message id="player.speedCycle">
        <source>Click for the next speed; [ and ] step it from the keyboard</source>
        <translation>Натисніть, щоб перейти до наступної швидкості; клавіші [ і ] змінюють її з клавіатури</translation>
    </message>
    <message id="player.speedChoose">
        <source>Choose narration speed</source>
        <translation>Вибрати швидкість озвучення</translation>
    </message>
    <message id="player.speedNormal">
        <source>%1 (normal)</source>
        <translation>%1 (звичайна)</translation>
    </message>
    <message id="share.title">
        <source>Share Article</source>
        <translation>Поділитися статтею</translation>
    </message>
    <message id="share.saveImage">
        <source>Save Image</source>
        <translation>Зберегти</translation>
    </message>
    <message id="share.copyLink">
        <source>Copy Link</source>
        <translation>Скопіювати посилання</translation>
    </message>
    <message id="share.messages">
        <source>Messages</source>
        <translation>Повідомлення</translation>
    </message>
    <message id="share.mail">
        <source>Mail</source>
        <translation>Пошта</translation>
    </message>
    <message id="share.more">
        <source>Share via...</source>
        <translation>Поділитися…</translation>
    </message>
    <message id="share.saved">
        <source>Saved to Photos</source>
        <translation>Збережено в Фото</translation>
    </message>
    <message id="share.tryAgain">
        <source>Try Again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message id="share.imageReady">
        <source>Story card and text copied: paste them into your post</source>
        <translation>Картку й текст скопійовано: вставте їх у свій допис</translation>
    </message>
    <message id="share.close">
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message id="share.linkCopied">
        <source>Link copied</source>
        <translation>Посилання скопійовано</translation>
    </message>
    <message id="setup.languageTitle">
        <source>Select Language</source>
        <translation>Виберіть мову</translation>
    </message>
    <message id="setup.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Оберіть бажану мову.</translation>
    </message>
    <message id="setup.regionTitle">
        <source>Select Your Region</source>
        <translation>Виберіть ваш регіон</translation>
    </message>
    <message id="setup.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Ваша стрічка спершу показує новини вашого регіону, потім світові та з інших регіонів.</translation>
    </message>
    <message id="setup.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Улюблені категорії</translation>
    </message>
    <message id="setup.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Налаштуйте стрічку та щоденні дайджести</translation>
    </message>
    <message id="setup.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Оберіть щонайменше 3 категорії, щоб продовжити (%1/3 вибрано)</translation>
    </message>
    <message id="setup.continue">
        <source>Continue</source>
        <translation>Продовжити</translation>
    </message>
    <message id="setup.lang.en">
        <source>English</source>
        <translation>Англійська</translation>
    </message>
    <message id="setup.lang.uk">
        <source>Ukrainian</source>
        <translation>Українська</translation>
    </message>
    <message id="setup.lang.es">
        <source>Spanish</source>
        <translation>Іспанська</translation>
    </message>
    <message id="main.login">
        <source>Log In</source>
        <translation>Увійти</translation>
    </message>
    <message id="desk.myDigest">
        <source>My Digest</source>
        <translation>Мій дайджест</translation>
    </message>
    <message id="desk.segments">
        <source>Segments</source>
        <translation>Сегменти</translation>
    </message>
    <message id="desk.newsFeed">
        <source>News Feed</source>
        <translation>Стрічка новин</translation>
    </message>
    <message id="desk.originals">
        <source>Tidelark Originals</source>
        <translation>Оригінали Tidelark</translation>
    </message>
    <message id="desk.read">
        <source>Read</source>
        <translation>Читати</translation>
    </message>
    <!-- Sign-in page -->
    <message id="account.back">
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message id="account.showPassword">
        <source>Show password</source>
        <translation>Показати пароль</translation>
    </message>
    <message id="signin.tagline">
        <source>Your Personal AI-Powered
News Aggregator</source>
        <translation>Ваш персональний
новинний агрегатор на AI</translation>
    </message>
    <message id="signin.subtitle">
        <source>Read and listen only to the news you want.</source>
        <translation>Читайте й слухайте лише потрібні новини.</translation>
    </message>
    <message id="signin.email">
        <source>Email Address</source>
        <translation>Електронна пошта</translation>
    </message>
    <message id="signin.password">
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message id="signin.forgot">
        <source>Forgot Password?</source>
        <translation>Забули пароль?</translation>
    </message>
    <message id="signin.signIn">
        <source>Sign In</source>
        <translation>Увійти</translation>
    </message>
    <message id="signin.noAccount">
        <source>Don't have an account? </source>
        <translation>Немає облікового запису? </translation>
    </message>
    <message id="signin.signUp">
        <source>Sign Up</source>
        <translation>Зареєструватися</translation>
    </message>
    <message id="signin.explore">
        <source>Explore without an account</source>
        <translation>Переглянути без облікового запису</translation>
    </message>
    <message id="signin.fillAll">
        <source>Please fill in all fields.</source>
        <translation>Будь ласка, заповніть усі поля.</translation>
    </message>
    <message id="signin.cancel">
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message id="signin.sendReset">
        <source>Send Reset Link</source>
        <translation>Надіслати посилання</translation>
    </message>
    <!-- Registration page -->
    <message id="register.title">
        <source>Create Account</source>
        <translation>Створити обліковий запис</translation>
    </message>
    <message id="register.subtitle">
        <source>Join Tidelark to start your personalized audio news journey.</source>
        <translation>Приєднуйтесь до Tidelark, щоб почати свій персоналізований новинний шлях.</translation>
    </message>
    <message id="register.agree">
        <source>I agree to the</source>
        <translation>Я погоджуюсь з</translation>
    </message>
    <message id="register.terms">
        <source>Terms of Service</source>
        <translation>Умови використання</translation>
    </message>
    <message id="register.privacy">
        <source>Privacy Policy</source>
        <translation>Політика конфіденційності</translation>
    </message>
    <message id="register.weakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>Пароль має містити щонайменше 6 символів.</translation>
    </message>
    <message id="register.haveAccount">
        <source>Already have an account? </source>
        <translation>Уже є обліковий запис? </translation>
    </message>
    <!-- Check-your-inbox page -->
    <message id="inbox.title">
        <source>Check your inbox</source>
        <translation>Перевірте поштову скриньку</translation>
    </message>
    <message id="inbox.body">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>Ми надіслали вам лист із посиланням для підтвердження. Відкрийте його та натисніть посилання, щоб підтвердити адресу, а потім увійдіть.</translation>
    </message>
    <message id="inbox.openMail">
        <source>Open Email App</source>
        <translation>Відкрити поштовий застосунок</translation>
    </message>
    <message id="inbox.resend">
        <source>Resend Email</source>
        <translation>Надіслати лист ще раз</translation>
    </message>
    <message id="inbox.back">
        <source>Back to Sign In</source>
        <translation>Повернутися до входу</translation>
    </message>
    <message id="inbox.resent">
        <source>Verification email sent. Check your inbox.</source>
        <translation>Лист із підтвердженням надіслано. Перевірте поштову скриньку.</translation>
    </message>
    <!-- Onboarding page -->
    <message id="onboarding.title1">
        <source>Your Personal AI News Radio</source>
        <translation>Ваше персональне AI-новинне радіо</translation>
    </message>
    <message id="onboarding.body1">
        <source>Read and listen in brief — only to news that matters to you.</source>
        <translation>Читайте і слухайте коротко — лише новини, які важливі саме вам.</translation>
    </message>
    <message id="onboarding.title2">
        <source>Curate Your Daily Digest</source>
        <translation>Зберіть свій щоденний дайджест</translation>
    </message>
    <message id="onboarding.body2">
        <source>Pick your favorite news and daily segments (horoscopes, history, wisdom) to build your personal broadcast.</source>
        <translation>Обирайте улюблені новини та щоденні сегменти (гороскопи, історія, мудрість), щоб створити персональний ефір.</translation>
    </message>
    <message id="onboarding.title3">
        <source>Listen Anywhere, Anytime</source>
        <translation>Слухайте будь-де і будь-коли</translation>
    </message>
    <message id="onboarding.body3">
        <source>Stream your custom news station on your morning walk, commute, or coffee break with our beta neural voices.</source>
        <translation>Стрімте свою кастомну новинну станцію на ранковій прогулянці, в дорозі чи за кавою з нашими бета нейромережевими голосами.</translation>
    </message>
    <message id="onboarding.next">
        <source>Next</source>
        <translation>Далі</translation>
    </message>
    <message id="onboarding.start">
        <source>Get Started</source>
        <translation>Почати</translation>
    </message>
    <message id="onboarding.skip">
        <source>Skip</source>
        <translation>Пропустити</translation>
    </message>
    <!-- Guest welcome page -->
    <message id="welcome.regionTitle">
        <source>Select Your Region</source>
        <translation>Виберіть ваш регіон</translation>
    </message>
    <message id="welcome.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Ваша стрічка спершу показує новини вашого регіону, потім світові та з інших регіонів.</translation>
    </message>
    <message id="welcome.languageTitle">
        <source>Select Language</source>
        <translation>Виберіть мову</translation>
    </message>
    <message id="welcome.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Оберіть бажану мову.</translation>
    </message>
    <message id="welcome.langEn">
        <source>English</source>
        <translation>Англійська</translation>
    </message>
    <message id="welcome.langUk">
        <source>Ukrainian</source>
        <translation>Українська</translation>
    </message>
    <message id="welcome.langEs">
        <source>Spanish</source>
        <translation>Іспанська</translation>
    </message>
    <message id="welcome.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Улюблені категорії</translation>
    </message>
    <message id="welcome.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Налаштуйте стрічку та щоденні дайджести</translation>
    </message>
    <message id="welcome.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Оберіть щонайменше 3 категорії, щоб продовжити (%1/3 вибрано)</translation>
    </message>
    <message id="welcome.chooseRegion">
        <source>Choose your region to continue</source>
        <translation>Оберіть свій регіон, щоб продовжити</translation>
    </message>
    <message id="welcome.continue">
        <source>Continue</source>
        <translation>Продовжити</translation>
    </message>
    <message id="segments.title">
        <source>Segments</source>
        <translation>Сегменти</translation>
    </message>
    <message id="segments.hint">
        <source>Explore daily micro-content. Tap +Digest to add to your personal station.</source>
        <translation>Досліджуйте щоденний мікроконтент. Натисніть +Дайджест, щоб додати до своєї станції.</translation>
    </message>
    <message id="segments.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Мудрість та духовність дня</translation>
    </message>
    <message id="segments.horoscope">
        <source>Daily Horoscope</source>
        <translation>Гороскоп дня</translation>
    </message>
    <message id="segments.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Свята та традиції</translation>
    </message>
    <message id="segments.births">
        <source>Notable Figures of the Day</source>
        <translation>Видатні постаті дня</translation>
    </message>
    <message id="segments.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>Світові прориви та події</translation>
    </message>
    <message id="segments.empty">
        <source>No daily segments yet. Check back soon.</source>
        <translation>Сьогодні сегментів ще немає. Завітайте згодом.</translation>
    </message>
    <message id="segments.error">
        <source>Could not load daily segments.</source>
        <translation>Could not load daily segments.</translation>
    </message>
    <message id="segments.tryAgain">
        <source>Try Again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message id="segments.listen">
        <source>Listen</source>
        <translation>Слухати</translation>
    </message>
    <message id="segments.playing">
        <source>Playing</source>
        <translation>Грає</translation>
    </message>
    <message id="segments.addDigest">
        <source>+Digest</source>
        <translation>+Дайджест</translation>
    </message>
    <message id="segments.inDigest">
        <source>✓ Digest</source>
        <translation>✓ Дайджест</translation>
    </message>
    <message id="saved.loginRequired">
        <source>Log in to see your saved articles</source>
        <translation>Увійдіть, щоб побачити збережені статті</translation>
    </message>
    <message id="saved.header">
        <source>My Curated Digest</source>
        <translation>Мій персональний дайджест</translation>
    </message>
    <message id="saved.hint">
        <source>Your personal newsroom. Press Play All to listen to your curated daily show.</source>
        <translation>Ваша персональна ньюзрум. Натисніть Грати всі, щоб послухати своє щоденне шоу.</translation>
    </message>
    <message id="saved.today">
        <source>Today</source>
        <translation>Сьогодні</translation>
    </message>
    <message id="saved.tryAgain">
        <source>Try Again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message id="saved.ctaTitle">
        <source>Build Your Daily Broadcast</source>
        <translation>Зберіть свій щоденний ефір</translation>
    </message>
    <message id="saved.ctaBody">
        <source>Want a custom playlist? Save articles and daily segments from the feed to curate your personalized queue.</source>
        <translation>Бажаєте власний плейлист? Додавайте новини та сегменти зі стрічки для створення персональної черги.</translation>
    </message>
    <message id="saved.calendarNote">
        <source>Saved digest stories and radio history are preserved for the last 14 days</source>
        <translation>Пам'ять про додані в дайджест статті зберігається лише протягом останніх 14 днів</translation>
    </message>
    <message id="saved.calendarOk">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="saved.calendarCancel">
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message id="saved.playAll">
        <source>Play All</source>
        <translation>Грати всі</translation>
    </message>
    <message id="saved.playAllCount">
        <source>%1 stories • back-to-back</source>
        <translation>%1 історій • одна за одною</translation>
    </message>
    <message id="saved.mixSmart">
        <source>Smart Mix</source>
        <translation>Розумний мікс</translation>
    </message>
    <message id="saved.mixRandom">
        <source>Random</source>
        <translation>Випадково</translation>
    </message>
    <message id="saved.mixAsAdded">
        <source>As Added</source>
        <translation>Як додано</translation>
    </message>
    <message id="radio.heroTitle">
        <source>Instant News Radio</source>
        <translation>Експрес Радіоефір</translation>
    </message>
    <message id="radio.heroSubtitle">
        <source>Continuous stream of fresh news &amp; daily wisdom</source>
        <translation>Безперервний потік свіжих новин та мудрості</translation>
    </message>
    <message id="radio.start">
        <source>Start Radio Stream</source>
        <translation>Увімкнути радіоефір</translation>
    </message>
    <message id="radio.stop">
        <source>Stop</source>
        <translation>Зупинити</translation>
    </message>
    <message id="radio.liveBadge">
        <source>LIVE NEWSROOM RADIO</source>
        <translation>ПРЯМИЙ ЕФІР НОВИН</translation>
    </message>
    <message id="card.listen">
        <source>Listen</source>
        <translation>Слухати</translation>
    </message>
    <message id="card.playing">
        <source>Playing</source>
        <translation>Грає</translation>
    </message>
    <message id="card.read">
        <source>Read</source>
        <translation>Читати</translation>
    </message>
    <message id="card.share">
        <source>Share</source>
        <translation>Поділитися</translation>
    </message>
    <message id="card.segmentMeta">
        <source>Tidelark • today</source>
        <translation>Tidelark • сьогодні</translation>
    </message>
    <message id="profile.title">
        <source>Profile</source>
        <translation>Профіль</translation>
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
        <translation>Улюблені категорії</translation>
    </message>
    <message id="profile.selectedCount">
        <source>(%1 selected)</source>
        <translation>(%1 обрано)</translation>
    </message>
    <message id="profile.settings">
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message id="profile.language">
        <source>Global Language</source>
        <translation>Глобальна мова</translation>
    </message>
    <message id="profile.appearance">
        <source>Appearance</source>
        <translation>Вигляд</translation>
    </message>
    <message id="profile.dark">
        <source>Dark</source>
        <translation>Темна</translation>
    </message>
    <message id="profile.light">
        <source>Light</source>
        <translation>Світла</translation>
    </message>
    <message id="profile.legal">
        <source>Legal &amp; Support</source>
        <translation>Правові питання та підтримка</translation>
    </message>
    <message id="profile.terms">
        <source>Terms of Service</source>
        <translation>Умови використання</translation>
    </message>
    <message id="profile.privacy">
        <source>Privacy Policy</source>
        <translation>Політика конфіденційності</translation>
    </message>
    <message id="profile.contact">
        <source>Contact Us</source>
        <translation>Зв'язатися з нами</translation>
    </message>
    <message id="profile.logout">
        <source>Log Out</source>
        <translation>Вийти</translation>
    </message>
    <message id="profile.guest">
        <source>You are browsing as a guest.</source>
        <translation>Ви переглядаєте як гість.</translation>
    </message>
    <message id="profile.login">
        <source>Log In</source>
        <translation>Увійти</translation>
    </message>
    <message id="profile.createAccount">
        <source>Create Account</source>
        <translation>Створити обліковий запис</translation>
    </message>
    <message id="profile.edit">
        <source>Edit Profile</source>
        <translation>Редагувати профіль</translation>
    </message>
    <message id="profile.save">
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message id="profile.fullName">
        <source>Full Name</source>
        <translation>Повне ім'я</translation>
    </message>
    <message id="profile.email">
        <source>Email Address</source>
        <translation>Електронна пошта</translation>
    </message>
    <message id="profile.editNote">
        <source>Your profile information is used for personalizing your daily digests and news feed.</source>
        <translation>Ваша інформація використовується для персоналізації дайджестів і стрічки.</translation>
    </message>
    <message id="profile.bgm">
        <source>Background music</source>
        <translation>Фонова музика</translation>
    </message>
    <message id="profile.bgmOff">
        <source>Off</source>
        <translation>Вимк.</translation>
    </message>
    <message id="profile.bgmEnable">
        <source>Enable background music</source>
        <translation>Увімкнути фонову музику</translation>
    </message>
    <message id="profile.bgmVolume">
        <source>Volume</source>
        <translation>Гучність</translation>
    </message>
    <message id="prefs.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Улюблені категорії</translation>
    </message>
    <message id="prefs.regionTitle">
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message id="notif.title">
        <source>Notifications</source>
        <translation>Сповіщення</translation>
    </message>
    <message id="notif.on">
        <source>On</source>
        <translation>Увімк.</translation>
    </message>
    <message id="notif.off">
        <source>Off</source>
        <translation>Вимк.</translation>
    </message>
    <message id="notif.allow">
        <source>Allow Notifications</source>
        <translation>Дозволити сповіщення</translation>
    </message>
    <message id="notif.daily">
        <source>Daily Segments</source>
        <translation>Щоденні сегменти</translation>
    </message>
    <message id="notif.dailySub">
        <source>Morning delivery at 6:00 AM</source>
        <translation>Ранкова доставка о 6:00</translation>
    </message>
    <message id="notif.hot">
        <source>Super Hot News</source>
        <translation>Екстрені новини</translation>
    </message>
    <message id="notif.hotSub">
        <source>Critical global updates (Max 1/day)</source>
        <translation>Головні події світу (Макс. 1 на день)</translation>
    </message>
    <message id="notif.originals">
        <source>Tidelark Originals</source>
        <translation>Оригінали Tidelark</translation>
    </message>
    <message id="notif.originalsSub">
        <source>Exclusive investigative briefs (Max 1/day)</source>
        <translation>Ексклюзивні дослідження (Макс. 1 на день)</translation>
    </message>
    <message id="methods.title">
        <source>Authorization &amp; Security</source>
        <translation>Авторизація та безпека</translation>
    </message>
    <message id="methods.desktopNotice">
        <source>Account linking &amp; synchronization is supported across all platforms, but account linking can currently only be performed via the mobile apps (iOS &amp; Android). We apologize for the inconvenience — we are actively bringing this functionality to desktop soon.</source>
        <translation>Синхронізація підтримується на всіх платформах, але прив'язати чи синхронізувати акаунти наразі можна лише через мобільні версії додатку (iOS та Android). Перепрошуємо за тимчасові незручності — ми вже працюємо над цим функціоналом для десктопу.</translation>
    </message>
    <message id="methods.connected">
        <source>Connected</source>
        <translation>Підключено</translation>
    </message>
    <message id="methods.connect">
        <source>Connect</source>
        <translation>Підключити</translation>
    </message>
    <message id="methods.setAccountPassword">
        <source>Set Account Password</source>
        <translation>Встановити пароль облікового запису</translation>
    </message>
    <message id="methods.changePassword">
        <source>Change Password</source>
        <translation>Змінити пароль</translation>
    </message>
    <message id="methods.changeEmail">
        <source>Change Email</source>
        <translation>Змінити Email</translation>
    </message>
    <message id="methods.pending">
        <source>Verification pending for %1</source>
        <translation>Очікується підтвердження для %1</translation>
    </message>
    <message id="methods.lastMethod">
        <source>Add another sign-in method before unlinking this one.</source>
        <translation>Спочатку додайте інший спосіб входу, перш ніж від’єднувати цей.</translation>
    </message>
    <message id="methods.unlink">
        <source>Unlink</source>
        <translation>Від’єднати</translation>
    </message>
    <message id="methods.unlinkQuestion">
        <source>Unlink %1 from this account?</source>
        <translation>Від’єднати %1 від цього облікового запису?</translation>
    </message>
    <message id="methods.cancel">
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message id="methods.unlinked">
        <source>%1 unlinked</source>
        <translation>%1 від’єднано</translation>
    </message>
    <message id="methods.emailSent">
        <source>Confirmation email sent! Please check both your old and new inbox to confirm.</source>
        <translation>Лист підтвердження надіслано! Перевірте стару та нову скриньки.</translation>
    </message>
    <message id="methods.passwordSet">
        <source>Password successfully set!</source>
        <translation>Пароль успішно встановлено!</translation>
    </message>
    <message id="methods.passwordUpdated">
        <source>Password updated successfully</source>
        <translation>Пароль успішно змінено</translation>
    </message>
    <message id="methods.currentIncorrect">
        <source>Current password is incorrect</source>
        <translation>Поточний пароль неправильний</translation>
    </message>
    <message id="methods.emailInfo">
        <source>A confirmation link will be sent to verify your new email address. Please check both your current and new inbox.</source>
        <translation>Ми надішлемо посилання для підтвердження нової адреси. Перевірте поточну та нову скриньки.</translation>
    </message>
    <message id="methods.newEmail">
        <source>New Email Address</source>
        <translation>Нова адреса Email</translation>
    </message>
    <message id="methods.currentPassword">
        <source>Current Password</source>
        <translation>Поточний пароль</translation>
    </message>
    <message id="methods.sendVerification">
        <source>Send Verification</source>
        <translation>Надіслати підтвердження</translation>
    </message>
    <message id="methods.invalidEmail">
        <source>Enter a valid email address</source>
        <translation>Введіть дійсну адресу Email</translation>
    </message>
    <message id="methods.setPassword">
        <source>Set Password</source>
        <translation>Встановити пароль</translation>
    </message>
    <message id="methods.newPassword">
        <source>New Password</source>
        <translation>Новий пароль</translation>
    </message>
    <message id="methods.confirmPassword">
        <source>Confirm Password</source>
        <translation>Підтвердьте пароль</translation>
    </message>
    <message id="methods.update">
        <source>Update</source>
        <translation>Оновити</translation>
    </message>
    <message id="methods.save">
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message id="methods.mismatch">
        <source>Passwords do not match</source>
        <translation>Паролі не збігаються</translation>
    </message>
    <message id="methods.tooShort">
        <source>Password must be at least %1 characters</source>
        <translation>Пароль має містити щонайменше %1 символів</translation>
    </message>
    <message id="methods.needSymbol">
        <source>Password must include at least one number or symbol</source>
        <translation>Пароль має містити хоча б одну цифру або символ</translation>
    </message>
    <message id="a11y.nowPlaying">
        <source>Playing: %1</source>
        <translation>Відтворюється: %1</translation>
    </message>
    <message id="a11y.paused">
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message id="a11y.play">
        <source>Play</source>
        <translation>Відтворити</translation>
    </message>
    <message id="a11y.pause">
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message id="a11y.previousStory">
        <source>Previous story</source>
        <translation>Попередня історія</translation>
    </message>
    <message id="a11y.nextStory">
        <source>Next story</source>
        <translation>Наступна історія</translation>
    </message>
    <message id="a11y.back10">
        <source>Back 10 seconds</source>
        <translation>Назад на 10 секунд</translation>
    </message>
    <message id="a11y.forward10">
        <source>Forward 10 seconds</source>
        <translation>Вперед на 10 секунд</translation>
    </message>
    <message id="a11y.mute">
        <source>Mute</source>
        <translation>Вимкнути звук</translation>
    </message>
    <message id="a11y.unmute">
        <source>Unmute</source>
        <translation>Увімкнути звук</translation>
    </message>
    <message id="a11y.timeline">
        <source>Story position</source>
        <translation>Позиція в історії</translation>
    </message>
    <message id="a11y.timelineValue">
        <source>%1 of %2</source>
        <translation>%1 з %2</translation>
    </message>
    <message id="a11y.volume">
        <source>Volume</source>
        <translation>Гучність</translation>
    </message>
    <message id="a11y.percent">
        <source>%1 percent</source>
        <translation>%1 відсотків</translation>
    </message>
    <message id="a11y.dismissMessage">
        <source>Press to dismiss</source>
        <translation>Натисніть, щоб закрити</translation>
    </message>
    <message id="a11y.dismissHint">
        <source>Dismiss hint</source>
        <translation>Закрити підказку</translation>
    </message>
    <message id="a11y.slideOf">
        <source>Page %1 of %2</source>
        <translation>Сторінка %1 з %2</translation>
    </message>
    <message id="a11y.closePlayer">
        <source>Close the player</source>
        <translation>Закрити плеєр</translation>
    </message>
    <message id="a11y.openPlayer">
        <source>Opens the full player</source>
        <translation>Відкриває повний плеєр</translation>
    </message>
    <message id="a11y.removeFromDigest">
        <source>Remove from digest: %1</source>
        <translation>Прибрати з дайджесту: %1</translation>
    </message>
    <message id="a11y.previousMonth">
        <source>Previous month</source>
        <translation>Попередній місяць</translation>
    </message>
    <message id="a11y.nextMonth">
        <source>Next month</source>
        <translation>Наступний місяць</translation>
    </message>
    <message id="a11y.chooseDay">
        <source>Digest of %1, choose another day</source>
        <translation>Дайджест за %1, оберіть інший день</translation>
    </message>
</context>
</TS>
