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
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name></name>
    <message id="authErrorInvalidCredentials">
        <source>Invalid email or password.</source>
        <translation>Correo o contraseña no válidos.</translation>
    </message>
    <message id="authErrorEmailNotConfirmed">
        <source>Please confirm your email address before signing in.</source>
        <translation>Confirma tu correo electrónico antes de iniciar sesión.</translation>
    </message>
    <message id="authErrorEmailInUse">
        <source>An account with this email already exists.</source>
        <translation>Ya existe una cuenta con este correo.</translation>
    </message>
    <message id="authErrorWeakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>La contraseña debe tener al menos 6 caracteres.</translation>
    </message>
    <message id="authErrorRateLimit">
        <source>Too many attempts. Please try again later.</source>
        <translation>Demasiados intentos. Inténtalo más tarde.</translation>
    </message>
    <message id="authErrorSignupsDisabled">
        <source>New sign-ups are currently disabled.</source>
        <translation>Los nuevos registros están desactivados.</translation>
    </message>
    <message id="authErrorNetwork">
        <source>No internet connection. Please check your network.</source>
        <translation>Sin conexión a internet. Comprueba tu red.</translation>
    </message>
    <message id="authErrorFillAll">
        <source>Please fill in all fields.</source>
        <translation>Por favor, completa todos los campos.</translation>
    </message>
    <message id="confirmationEmailSent">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>Te hemos enviado un enlace de confirmación. Ábrelo y haz clic en el enlace para verificar tu correo, y luego inicia sesión.</translation>
    </message>
    <message id="passwordResetSent">
        <source>Password reset link sent. Please check your email.</source>
        <translation>Enlace de restablecimiento enviado. Revisa tu correo.</translation>
    </message>
    <message id="authErrorGeneric">
        <source>Something went wrong. Please try again.</source>
        <translation>Algo salió mal. Inténtalo de nuevo.</translation>
    </message>
    <message id="label.category.worldNews">
        <source>World News</source>
        <translation>Noticias mundiales</translation>
    </message>
    <message id="label.category.societyHumanRights">
        <source>Society &amp; Human Rights</source>
        <translation>Sociedad y derechos humanos</translation>
    </message>
    <message id="label.category.lifestyleTravel">
        <source>Lifestyle &amp; Travel</source>
        <translation>Estilo de vida y viajes</translation>
    </message>
    <message id="label.category.cryptoWeb3">
        <source>Crypto &amp; Web3</source>
        <translation>Cripto y Web3</translation>
    </message>
    <message id="label.category.artCulture">
        <source>Art &amp; Culture</source>
        <translation>Arte y cultura</translation>
    </message>
    <message id="label.category.environmentClimate">
        <source>Environment &amp; Climate</source>
        <translation>Medio ambiente y clima</translation>
    </message>
    <message id="label.category.healthWellness">
        <source>Health &amp; Wellness</source>
        <translation>Salud y bienestar</translation>
    </message>
    <message id="label.category.entertainmentCinema">
        <source>Entertainment &amp; Cinema</source>
        <translation>Entretenimiento y cine</translation>
    </message>
    <message id="label.category.sports">
        <source>Sports</source>
        <translation>Deportes</translation>
    </message>
    <message id="label.category.scienceSpace">
        <source>Science &amp; Space</source>
        <translation>Ciencia y espacio</translation>
    </message>
    <message id="label.category.businessEconomy">
        <source>Business &amp; Economy</source>
        <translation>Negocios y economía</translation>
    </message>
    <message id="label.category.technologyAi">
        <source>Technology &amp; AI</source>
        <translation>Tecnología e IA</translation>
    </message>
    <message id="label.category.goodNews">
        <source>Good News</source>
        <translation>Buenas noticias</translation>
    </message>
    <message id="label.category.inspiringPeople">
        <source>Inspiring People</source>
        <translation>Personas inspiradoras</translation>
    </message>
    <message id="label.category.trendingNow">
        <source>Trending Now</source>
        <translation>Tendencias</translation>
    </message>
    <message id="label.category.futureInnovation">
        <source>Future &amp; Innovation</source>
        <translation>Futuro e innovación</translation>
    </message>
    <message id="label.category.hot">
        <source>HOT</source>
        <translation>HOT</translation>
    </message>
    <message id="label.region.northAmerica">
        <source>North America</source>
        <translation>Norteamérica</translation>
    </message>
    <message id="label.region.latinAmerica">
        <source>Latin America</source>
        <translation>Latinoamérica</translation>
    </message>
    <message id="label.region.europe">
        <source>Europe</source>
        <translation>Europa</translation>
    </message>
    <message id="label.region.asia">
        <source>Asia</source>
        <translation>Asia</translation>
    </message>
    <message id="label.region.africa">
        <source>Africa</source>
        <translation>África</translation>
    </message>
    <message id="label.region.middleEast">
        <source>Middle East</source>
        <translation>Oriente Medio</translation>
    </message>
    <message id="label.region.oceania">
        <source>Oceania</source>
        <translation>Oceanía</translation>
    </message>
    <message id="label.segmentCategory.horoscope">
        <source>Daily Horoscope</source>
        <translation>Horóscopo del día</translation>
    </message>
    <message id="label.segmentCategory.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Sabiduría y espiritualidad del día</translation>
    </message>
    <message id="label.segmentCategory.births">
        <source>Notable Figures of the Day</source>
        <translation>Figuras notables del día</translation>
    </message>
    <message id="label.segmentCategory.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>Avances y eventos mundiales</translation>
    </message>
    <message id="label.segmentCategory.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Fiestas y tradiciones</translation>
    </message>
    <message id="label.segmentSubcategory.science">
        <source>Science</source>
        <translation>Ciencia</translation>
    </message>
    <message id="label.segmentSubcategory.arts">
        <source>Arts</source>
        <translation>Artes</translation>
    </message>
    <message id="label.segmentSubcategory.history">
        <source>History</source>
        <translation>Historia</translation>
    </message>
    <message id="label.segmentSubcategory.wisdom">
        <source>Wisdom</source>
        <translation>Sabiduría</translation>
    </message>
    <message id="label.segmentSubcategory.observances">
        <source>Observances</source>
        <translation>Celebraciones</translation>
    </message>
    <message id="label.zodiac.aries">
        <source>Aries</source>
        <translation>Aries</translation>
    </message>
    <message id="label.zodiac.taurus">
        <source>Taurus</source>
        <translation>Tauro</translation>
    </message>
    <message id="label.zodiac.gemini">
        <source>Gemini</source>
        <translation>Géminis</translation>
    </message>
    <message id="label.zodiac.cancer">
        <source>Cancer</source>
        <translation>Cáncer</translation>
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
        <translation>Escorpio</translation>
    </message>
    <message id="label.zodiac.sagittarius">
        <source>Sagittarius</source>
        <translation>Sagitario</translation>
    </message>
    <message id="label.zodiac.capricorn">
        <source>Capricorn</source>
        <translation>Capricornio</translation>
    </message>
    <message id="label.zodiac.aquarius">
        <source>Aquarius</source>
        <translation>Acuario</translation>
    </message>
    <message id="label.zodiac.pisces">
        <source>Pisces</source>
        <translation>Piscis</translation>
    </message>
    <message id="dailySegmentsNotificationTitle">
        <source>Today's Segments Are Ready</source>
        <translation>Los segmentos de hoy están listos</translation>
    </message>
    <message id="dailySegmentsNotificationBody">
        <source>Fresh cultural traditions, horoscopes, and historical milestones are live. Add them to your personal radio!</source>
        <translation>Las tradiciones culturales, horóscopos y figuras del día ya están disponibles. ¡Agrégalos a tu radio personal!</translation>
    </message>
    <message id="radio.noNarratedStories">
        <source>No narrated stories are available in your feed right now.</source>
        <translation>No hay historias narradas disponibles en tu feed ahora mismo.</translation>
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
        <translation>No hay noticias para las categorías seleccionadas.</translation>
    </message>
    <message id="feed.tryAgain">
        <source>Try Again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message id="feed.curating">
        <source>Curating your latest news...</source>
        <translation>Seleccionando tus últimas noticias...</translation>
    </message>
    <message id="feed.hot">
        <source>HOT</source>
        <translation>HOT</translation>
    </message>
    <message id="feed.all">
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message id="feed.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="feed.listen">
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message id="feed.playing">
        <source>Playing</source>
        <translation>Reproduciendo</translation>
    </message>
    <message id="feed.addDigest">
        <source>+Digest</source>
        <translation>+Digest</translation>
    </message>
    <message id="feed.inDigest">
        <source>In Digest</source>
        <translation>En Digest</translation>
    </message>
    <message id="feed.share">
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message id="originals.empty">
        <source>No Originals published yet for this language.</source>
        <translation>Aún no hay Originales publicados en este idioma.</translation>
    </message>
    <message id="originals.emptyHint">
        <source>Check back soon for in-depth Tidelark stories.</source>
        <translation>Vuelve pronto para historias a fondo de Tidelark.</translation>
    </message>
    <message id="originals.error">
        <source>Could not load Originals.</source>
        <translation>Could not load Originals.</translation>
    </message>
    <message id="originals.tryAgain">
        <source>Try Again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message id="details.original">
        <source>Tidelark Original</source>
        <translation>Tidelark Original</translation>
    </message>
    <message id="details.readFull">
        <source>Read full story at %1</source>
        <translation>Leer la historia completa en %1</translation>
    </message>
    <message id="details.sources">
        <source>Sources</source>
        <translation>Fuentes</translation>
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
        <translation>Atrás</translation>
    </message>
    <message id="dock.settings">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="dock.openPlayer">
        <source>Open the full player (%1)</source>
        <translation>Abrir el reproductor completo (%1)</translation>
    </message>
    <message id="dock.bgm">
        <source>Background music</source>
        <translation>Música de fondo</translation>
    </message>
    <message id="dock.close">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="sleep.timer">
        <source>Sleep timer</source>
        <translation>Temporizador de apagado</translation>
    </message>
    <message id="sleep.off">
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message id="sleep.minutes">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="sleep.endOfStory">
        <source>End of this story</source>
        <translation>Al final de esta historia</translation>
    </message>
    <message id="sleep.chipEndOfStory">
        <source>End of story</source>
        <translation>Fin de historia</translation>
    </message>
    <message id="dock.noAudioOutput">
        <source>No audio output</source>
        <translation>Sin salida de audio</translation>
    </message>
    <message id="shell.offline">
        <source>Offline. Trying to reconnect…</source>
        <translation>Sin conexión. Intentando reconectar…</translation>
    </message>
    <message id="player.nowPlaying">
        <source>Now Playing</source>
        <translation>Reproduciendo</translation>
    </message>
    <message id="player.speedNow">
        <source>Narration speed %1</source>
        <translation>Velocidad de narración %1</translation>
    </message>
    <message id="player.speedCycle">
        <source>Click for the next speed; [ and ] step it from the keyboard</source>
        <translation>Haz clic para pasar a la siguiente velocidad; [ y ] la cambian desde el teclado</translation>
    </message>
    <message id="player.speedChoose">
        <source>Choose narration speed</source>
        <translation>Elegir la velocidad de narración</translation>
    </message>
    <message id="player.speedNormal">
        <source>%1 (normal)</source>
        <translation>%1 (normal)</translation>
    </message>
    <message id="share.title">
        <source>Share Article</source>
        <translation>Compartir artículo</translation>
    </message>
    <message id="share.saveImage">
        <source>Save Image</source>
        <translation>Guardar</translation>
    </message>
    <message id="share.copyLink">
        <source>Copy Link</source>
        <translation>Copiar enlace</translation>
    </message>
    <message id="share.messages">
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message id="share.mail">
        <source>Mail</source>
        <translation>Correo</translation>
    </message>
    <message id="share.more">
        <source>Share via...</source>
        <translation>Compartir…</translation>
    </message>
    <message id="share.saved">
        <source>Saved to Photos</source>
        <translation>Guardado en Fotos</translation>
    </message>
    <message id="share.tryAgain">
        <source>Try Again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message id="share.imageReady">
        <source>Story card and text copied: paste them into your post</source>
        <translation>Tarjeta y texto copiados: pégalos en tu publicación</translation>
    </message>
    <message id="share.close">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="share.linkCopied">
        <source>Link copied</source>
        <translation>Enlace copiado</translation>
    </message>
    <message id="setup.languageTitle">
        <source>Select Language</source>
        <translation>Selecciona el idioma</translation>
    </message>
    <message id="setup.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Elige tu idioma preferido.</translation>
    </message>
    <message id="setup.regionTitle">
        <source>Select Your Region</source>
        <translation>Selecciona tu región</translation>
    </message>
    <message id="setup.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Tu feed prioriza las noticias de tu región y luego las globales y de otras regiones.</translation>
    </message>
    <message id="setup.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Categorías favoritas</translation>
    </message>
    <message id="setup.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Personaliza tu feed y resúmenes diarios</translation>
    </message>
    <message id="setup.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Selecciona al menos 3 categorías para continuar (%1/3 seleccionadas)</translation>
    </message>
    <message id="setup.continue">
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message id="setup.lang.en">
        <source>English</source>
        <translation>Inglés</translation>
    </message>
    <message id="setup.lang.uk">
        <source>Ukrainian</source>
        <translation>Ucraniano</translation>
    </message>
    <message id="setup.lang.es">
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message id="main.login">
        <source>Log In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message id="desk.myDigest">
        <source>My Digest</source>
        <translation>Mi Digest</translation>
    </message>
    <message id="desk.segments">
        <source>Segments</source>
        <translation>Segmentos</translation>
    </message>
    <message id="desk.newsFeed">
        <source>News Feed</source>
        <translation>Noticias</translation>
    </message>
    <message id="desk.originals">
        <source>Tidelark Originals</source>
        <translation>Tidelark Originals</translation>
    </message>
    <message id="desk.read">
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <!-- Sign-in page -->
    <message id="account.back">
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message id="account.showPassword">
        <source>Show password</source>
        <translation>Mostrar contraseña</translation>
    </message>
    <message id="signin.tagline">
        <source>Your Personal AI-Powered
News Aggregator</source>
        <translation>Tu agregador de noticias
personal con IA</translation>
    </message>
    <message id="signin.subtitle">
        <source>Read and listen only to the news you want.</source>
        <translation>Lee y escucha solo lo que te interesa.</translation>
    </message>
    <message id="signin.email">
        <source>Email Address</source>
        <translation>Correo electrónico</translation>
    </message>
    <message id="signin.password">
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message id="signin.forgot">
        <source>Forgot Password?</source>
        <translation>¿Olvidaste tu contraseña?</translation>
    </message>
    <message id="signin.signIn">
        <source>Sign In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message id="signin.noAccount">
        <source>Don't have an account? </source>
        <translation>¿No tienes una cuenta? </translation>
    </message>
    <message id="signin.signUp">
        <source>Sign Up</source>
        <translation>Registrarse</translation>
    </message>
    <message id="signin.explore">
        <source>Explore without an account</source>
        <translation>Explorar sin cuenta</translation>
    </message>
    <message id="signin.fillAll">
        <source>Please fill in all fields.</source>
        <translation>Por favor, completa todos los campos.</translation>
    </message>
    <message id="signin.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="signin.sendReset">
        <source>Send Reset Link</source>
        <translation>Enviar enlace</translation>
    </message>
    <!-- Registration page -->
    <message id="register.title">
        <source>Create Account</source>
        <translation>Crear cuenta</translation>
    </message>
    <message id="register.subtitle">
        <source>Join Tidelark to start your personalized audio news journey.</source>
        <translation>Únete a Tidelark para empezar tu viaje de noticias personalizadas.</translation>
    </message>
    <message id="register.agree">
        <source>I agree to the</source>
        <translation>Acepto</translation>
    </message>
    <message id="register.terms">
        <source>Terms of Service</source>
        <translation>Términos del servicio</translation>
    </message>
    <message id="register.privacy">
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message id="register.weakPassword">
        <source>Password must be at least 6 characters long.</source>
        <translation>La contraseña debe tener al menos 6 caracteres.</translation>
    </message>
    <message id="register.haveAccount">
        <source>Already have an account? </source>
        <translation>¿Ya tienes una cuenta? </translation>
    </message>
    <!-- Check-your-inbox page -->
    <message id="inbox.title">
        <source>Check your inbox</source>
        <translation>Revisa tu bandeja de entrada</translation>
    </message>
    <message id="inbox.body">
        <source>We've emailed you a confirmation link. Please open the email and click the link to verify your address, then sign in.</source>
        <translation>Te hemos enviado un enlace de confirmación. Ábrelo y haz clic en el enlace para verificar tu correo, y luego inicia sesión.</translation>
    </message>
    <message id="inbox.openMail">
        <source>Open Email App</source>
        <translation>Abrir aplicación de correo</translation>
    </message>
    <message id="inbox.resend">
        <source>Resend Email</source>
        <translation>Reenviar correo</translation>
    </message>
    <message id="inbox.back">
        <source>Back to Sign In</source>
        <translation>Volver a iniciar sesión</translation>
    </message>
    <message id="inbox.resent">
        <source>Verification email sent. Check your inbox.</source>
        <translation>Correo de verificación enviado. Revisa tu bandeja de entrada.</translation>
    </message>
    <!-- Onboarding page -->
    <message id="onboarding.title1">
        <source>Your Personal AI News Radio</source>
        <translation>Tu radio de noticias con IA</translation>
    </message>
    <message id="onboarding.body1">
        <source>Read and listen in brief — only to news that matters to you.</source>
        <translation>Lee y escucha en breve — solo las noticias que te importan.</translation>
    </message>
    <message id="onboarding.title2">
        <source>Curate Your Daily Digest</source>
        <translation>Arma tu Digest diario</translation>
    </message>
    <message id="onboarding.body2">
        <source>Pick your favorite news and daily segments (horoscopes, history, wisdom) to build your personal broadcast.</source>
        <translation>Elige tus noticias y segmentos diarios favoritos (horóscopos, historia, sabiduría) para crear tu emisión personal.</translation>
    </message>
    <message id="onboarding.title3">
        <source>Listen Anywhere, Anytime</source>
        <translation>Escucha donde y cuando quieras</translation>
    </message>
    <message id="onboarding.body3">
        <source>Stream your custom news station on your morning walk, commute, or coffee break with our beta neural voices.</source>
        <translation>Transmite tu estación de noticias en el paseo matinal, el trayecto o el café con nuestras voces neuronales beta.</translation>
    </message>
    <message id="onboarding.next">
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message id="onboarding.start">
        <source>Get Started</source>
        <translation>Empezar</translation>
    </message>
    <message id="onboarding.skip">
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <!-- Guest welcome page -->
    <message id="welcome.regionTitle">
        <source>Select Your Region</source>
        <translation>Selecciona tu región</translation>
    </message>
    <message id="welcome.regionNote">
        <source>Your feed prioritizes news from your region, then global and other regions.</source>
        <translation>Tu feed prioriza las noticias de tu región y luego las globales y de otras regiones.</translation>
    </message>
    <message id="welcome.languageTitle">
        <source>Select Language</source>
        <translation>Selecciona el idioma</translation>
    </message>
    <message id="welcome.languageNote">
        <source>Choose your preferred language.</source>
        <translation>Elige tu idioma preferido.</translation>
    </message>
    <message id="welcome.langEn">
        <source>English</source>
        <translation>Inglés</translation>
    </message>
    <message id="welcome.langUk">
        <source>Ukrainian</source>
        <translation>Ucraniano</translation>
    </message>
    <message id="welcome.langEs">
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message id="welcome.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Categorías favoritas</translation>
    </message>
    <message id="welcome.categoriesNote">
        <source>Personalize your feed and daily digests</source>
        <translation>Personaliza tu feed y resúmenes diarios</translation>
    </message>
    <message id="welcome.minCategories">
        <source>Select at least 3 categories to continue (%1/3 selected)</source>
        <translation>Selecciona al menos 3 categorías para continuar (%1/3 seleccionadas)</translation>
    </message>
    <message id="welcome.chooseRegion">
        <source>Choose your region to continue</source>
        <translation>Elige tu región para continuar</translation>
    </message>
    <message id="welcome.continue">
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message id="segments.title">
        <source>Segments</source>
        <translation>Segmentos</translation>
    </message>
    <message id="segments.hint">
        <source>Explore daily micro-content. Tap +Digest to add to your personal station.</source>
        <translation>Explora el microcontenido diario. Toca +Digest para añadirlo a tu estación.</translation>
    </message>
    <message id="segments.spiritual">
        <source>Daily Wisdom &amp; Spiritual</source>
        <translation>Sabiduría y espiritualidad del día</translation>
    </message>
    <message id="segments.horoscope">
        <source>Daily Horoscope</source>
        <translation>Horóscopo del día</translation>
    </message>
    <message id="segments.holidays">
        <source>Holidays &amp; Traditions</source>
        <translation>Fiestas y tradiciones</translation>
    </message>
    <message id="segments.births">
        <source>Notable Figures of the Day</source>
        <translation>Figuras notables del día</translation>
    </message>
    <message id="segments.events">
        <source>World Breakthroughs &amp; Events</source>
        <translation>Avances y eventos mundiales</translation>
    </message>
    <message id="segments.empty">
        <source>No daily segments yet. Check back soon.</source>
        <translation>Aún no hay segmentos diarios. Vuelve pronto.</translation>
    </message>
    <message id="segments.error">
        <source>Could not load daily segments.</source>
        <translation>Could not load daily segments.</translation>
    </message>
    <message id="segments.tryAgain">
        <source>Try Again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message id="segments.listen">
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message id="segments.playing">
        <source>Playing</source>
        <translation>Reproduciendo</translation>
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
        <translation>Inicia sesión para ver tus artículos guardados</translation>
    </message>
    <message id="saved.header">
        <source>My Curated Digest</source>
        <translation>Mi resumen personalizado</translation>
    </message>
    <message id="saved.hint">
        <source>Your personal newsroom. Press Play All to listen to your curated daily show.</source>
        <translation>Tu sala de noticias. Pulsa Reproducir todo para escuchar tu programa diario.</translation>
    </message>
    <message id="saved.today">
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message id="saved.tryAgain">
        <source>Try Again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message id="saved.ctaTitle">
        <source>Build Your Daily Broadcast</source>
        <translation>Arma tu emisión diaria</translation>
    </message>
    <message id="saved.ctaBody">
        <source>Want a custom playlist? Save articles and daily segments from the feed to curate your personalized queue.</source>
        <translation>¿Quieres una lista personalizada? Guarda noticias y segmentos para crear tu propia cola.</translation>
    </message>
    <message id="saved.calendarNote">
        <source>Saved digest stories and radio history are preserved for the last 14 days</source>
        <translation>Las historias del digest guardadas y el historial de radio se conservan durante los últimos 14 días</translation>
    </message>
    <message id="saved.calendarOk">
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message id="saved.calendarCancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="saved.playAll">
        <source>Play All</source>
        <translation>Reproducir todo</translation>
    </message>
    <message id="saved.playAllCount">
        <source>%1 stories • back-to-back</source>
        <translation>%1 historias • seguidas</translation>
    </message>
    <message id="saved.mixSmart">
        <source>Smart Mix</source>
        <translation>Mix inteligente</translation>
    </message>
    <message id="saved.mixRandom">
        <source>Random</source>
        <translation>Aleatorio</translation>
    </message>
    <message id="saved.mixAsAdded">
        <source>As Added</source>
        <translation>Según añadido</translation>
    </message>
    <message id="radio.heroTitle">
        <source>Instant News Radio</source>
        <translation>Radio de Noticias al Instante</translation>
    </message>
    <message id="radio.heroSubtitle">
        <source>Continuous stream of fresh news &amp; daily wisdom</source>
        <translation>Transmisión continua de noticias frescas y sabiduría</translation>
    </message>
    <message id="radio.start">
        <source>Start Radio Stream</source>
        <translation>Iniciar radio en vivo</translation>
    </message>
    <message id="radio.stop">
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message id="radio.liveBadge">
        <source>LIVE NEWSROOM RADIO</source>
        <translation>RADIO EN VIVO</translation>
    </message>
    <message id="card.listen">
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message id="card.playing">
        <source>Playing</source>
        <translation>Reproduciendo</translation>
    </message>
    <message id="card.read">
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message id="card.share">
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message id="card.segmentMeta">
        <source>Tidelark • today</source>
        <translation>Tidelark • hoy</translation>
    </message>
    <message id="profile.title">
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Categorías favoritas</translation>
    </message>
    <message id="profile.selectedCount">
        <source>(%1 selected)</source>
        <translation>(%1 seleccionadas)</translation>
    </message>
    <message id="profile.settings">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="profile.language">
        <source>Global Language</source>
        <translation>Idioma global</translation>
    </message>
    <message id="profile.appearance">
        <source>Appearance</source>
        <translation>Apariencia</translation>
    </message>
    <message id="profile.dark">
        <source>Dark</source>
        <translation>Oscuro</translation>
    </message>
    <message id="profile.light">
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message id="profile.legal">
        <source>Legal &amp; Support</source>
        <translation>Legal y soporte</translation>
    </message>
    <message id="profile.terms">
        <source>Terms of Service</source>
        <translation>Términos del servicio</translation>
    </message>
    <message id="profile.privacy">
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message id="profile.contact">
        <source>Contact Us</source>
        <translation>Contáctanos</translation>
    </message>
    <message id="profile.logout">
        <source>Log Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message id="profile.guest">
        <source>You are browsing as a guest.</source>
        <translation>Estás navegando como invitado.</translation>
    </message>
    <message id="profile.login">
        <source>Log In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message id="profile.createAccount">
        <source>Create Account</source>
        <translation>Crear cuenta</translation>
    </message>
    <message id="profile.edit">
        <source>Edit Profile</source>
        <translation>Editar perfil</translation>
    </message>
    <message id="profile.save">
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message id="profile.fullName">
        <source>Full Name</source>
        <translation>Nombre completo</translation>
    </message>
    <message id="profile.email">
        <source>Email Address</source>
        <translation>Correo electrónico</translation>
    </message>
    <message id="profile.editNote">
        <source>Your profile information is used for personalizing your daily digests and news feed.</source>
        <translation>Tu información se usa para personalizar tus resúmenes y tu feed.</translation>
    </message>
    <message id="profile.bgm">
        <source>Background music</source>
        <translation>Música de fondo</translation>
    </message>
    <message id="profile.bgmOff">
        <source>Off</source>
        <translation>No</translation>
    </message>
    <message id="profile.bgmEnable">
        <source>Enable background music</source>
        <translation>Activar música de fondo</translation>
    </message>
    <message id="profile.bgmVolume">
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message id="prefs.categoriesTitle">
        <source>Favorite Categories</source>
        <translation>Categorías favoritas</translation>
    </message>
    <message id="prefs.regionTitle">
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message id="notif.title">
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message id="notif.on">
        <source>On</source>
        <translation>Sí</translation>
    </message>
    <message id="notif.off">
        <source>Off</source>
        <translation>No</translation>
    </message>
    <message id="notif.allow">
        <source>Allow Notifications</source>
        <translation>Permitir notificaciones</translation>
    </message>
    <message id="notif.daily">
        <source>Daily Segments</source>
        <translation>Segmentos diarios</translation>
    </message>
    <message id="notif.dailySub">
        <source>Morning delivery at 6:00 AM</source>
        <translation>Entrega matutina a las 6:00</translation>
    </message>
    <message id="notif.hot">
        <source>Super Hot News</source>
        <translation>Noticias de última hora</translation>
    </message>
    <message id="notif.hotSub">
        <source>Critical global updates (Max 1/day)</source>
        <translation>Actualizaciones críticas (Máx. 1 al día)</translation>
    </message>
    <message id="notif.originals">
        <source>Tidelark Originals</source>
        <translation>Tidelark Originals</translation>
    </message>
    <message id="notif.originalsSub">
        <source>Exclusive investigative briefs (Max 1/day)</source>
        <translation>Informes exclusivos (Máx. 1 al día)</translation>
    </message>
    <message id="methods.title">
        <source>Authorization &amp; Security</source>
        <translation>Autorización y seguridad</translation>
    </message>
    <message id="methods.desktopNotice">
        <source>Account linking &amp; synchronization is supported across all platforms, but account linking can currently only be performed via the mobile apps (iOS &amp; Android). We apologize for the inconvenience — we are actively bringing this functionality to desktop soon.</source>
        <translation>La vinculación y sincronización de cuentas está disponible en todas las plataformas, pero vincular cuentas actualmente solo se puede hacer desde las apps móviles (iOS y Android). Pedimos disculpas por las molestias: ya estamos trabajando para llevar esta función al escritorio.</translation>
    </message>
    <message id="methods.connected">
        <source>Connected</source>
        <translation>Conectado</translation>
    </message>
    <message id="methods.connect">
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message id="methods.setAccountPassword">
        <source>Set Account Password</source>
        <translation>Establecer contraseña de la cuenta</translation>
    </message>
    <message id="methods.changePassword">
        <source>Change Password</source>
        <translation>Cambiar contraseña</translation>
    </message>
    <message id="methods.changeEmail">
        <source>Change Email</source>
        <translation>Cambiar correo electrónico</translation>
    </message>
    <message id="methods.pending">
        <source>Verification pending for %1</source>
        <translation>Verificación pendiente para %1</translation>
    </message>
    <message id="methods.lastMethod">
        <source>Add another sign-in method before unlinking this one.</source>
        <translation>Añade otro método de inicio de sesión antes de desvincular este.</translation>
    </message>
    <message id="methods.unlink">
        <source>Unlink</source>
        <translation>Desvincular</translation>
    </message>
    <message id="methods.unlinkQuestion">
        <source>Unlink %1 from this account?</source>
        <translation>¿Desvincular %1 de esta cuenta?</translation>
    </message>
    <message id="methods.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="methods.unlinked">
        <source>%1 unlinked</source>
        <translation>%1 desvinculado</translation>
    </message>
    <message id="methods.emailSent">
        <source>Confirmation email sent! Please check both your old and new inbox to confirm.</source>
        <translation>¡Correo de confirmación enviado! Revisa tu bandeja anterior y la nueva.</translation>
    </message>
    <message id="methods.passwordSet">
        <source>Password successfully set!</source>
        <translation>¡Contraseña establecida correctamente!</translation>
    </message>
    <message id="methods.passwordUpdated">
        <source>Password updated successfully</source>
        <translation>Contraseña actualizada correctamente</translation>
    </message>
    <message id="methods.currentIncorrect">
        <source>Current password is incorrect</source>
        <translation>La contraseña actual es incorrecta</translation>
    </message>
    <message id="methods.emailInfo">
        <source>A confirmation link will be sent to verify your new email address. Please check both your current and new inbox.</source>
        <translation>Se enviará un enlace de confirmación para verificar tu nuevo correo. Revisa tu bandeja actual y la nueva.</translation>
    </message>
    <message id="methods.newEmail">
        <source>New Email Address</source>
        <translation>Nueva dirección de correo</translation>
    </message>
    <message id="methods.currentPassword">
        <source>Current Password</source>
        <translation>Contraseña actual</translation>
    </message>
    <message id="methods.sendVerification">
        <source>Send Verification</source>
        <translation>Enviar verificación</translation>
    </message>
    <message id="methods.invalidEmail">
        <source>Enter a valid email address</source>
        <translation>Introduce una dirección de correo válida</translation>
    </message>
    <message id="methods.setPassword">
        <source>Set Password</source>
        <translation>Establecer contraseña</translation>
    </message>
    <message id="methods.newPassword">
        <source>New Password</source>
        <translation>Nueva contraseña</translation>
    </message>
    <message id="methods.confirmPassword">
        <source>Confirm Password</source>
        <translation>Confirmar contraseña</translation>
    </message>
    <message id="methods.update">
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message id="methods.save">
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message id="methods.mismatch">
        <source>Passwords do not match</source>
        <translation>Las contraseñas no coinciden</translation>
    </message>
    <message id="methods.tooShort">
        <source>Password must be at least %1 characters</source>
        <translation>La contraseña debe tener al menos %1 caracteres</translation>
    </message>
    <message id="methods.needSymbol">
        <source>Password must include at least one number or symbol</source>
        <translation>La contraseña debe incluir al menos un número o símbolo</translation>
    </message>
    <message id="a11y.nowPlaying">
        <source>Playing: %1</source>
        <translation>Reproduciendo: %1</translation>
    </message>
    <message id="a11y.paused">
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message id="a11y.play">
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message id="a11y.pause">
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message id="a11y.previousStory">
        <source>Previous story</source>
        <translation>Historia anterior</translation>
    </message>
    <message id="a11y.nextStory">
        <source>Next story</source>
        <translation>Historia siguiente</translation>
    </message>
    <message id="a11y.back10">
        <source>Back 10 seconds</source>
        <translation>Retroceder 10 segundos</translation>
    </message>
    <message id="a11y.forward10">
        <source>Forward 10 seconds</source>
        <translation>Avanzar 10 segundos</translation>
    </message>
    <message id="a11y.mute">
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message id="a11y.unmute">
        <source>Unmute</source>
        <translation>Activar sonido</translation>
    </message>
    <message id="a11y.timeline">
        <source>Story position</source>
        <translation>Posición en la historia</translation>
    </message>
    <message id="a11y.timelineValue">
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message id="a11y.volume">
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message id="a11y.percent">
        <source>%1 percent</source>
        <translation>%1 por ciento</translation>
    </message>
    <message id="a11y.dismissMessage">
        <source>Press to dismiss</source>
        <translation>Pulsa para cerrar</translation>
    </message>
    <message id="a11y.dismissHint">
        <source>Dismiss hint</source>
        <translation>Cerrar la sugerencia</translation>
    </message>
    <message id="a11y.slideOf">
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message id="a11y.closePlayer">
        <source>Close the player</source>
        <translation>Cerrar el reproductor</translation>
    </message>
    <message id="a11y.openPlayer">
        <source>Opens the full player</source>
        <translation>Abre el reproductor completo</translation>
    </message>
    <message id="a11y.removeFromDigest">
        <source>Remove from digest: %1</source>
        <translation>Quitar del digest: %1</translation>
    </message>
    <message id="a11y.previousMonth">
        <source>Previous month</source>
        <translation>Mes anterior</translation>
    </message>
    <message id="a11y.nextMonth">
        <source>Next month</source>
        <translation>Mes siguiente</translation>
    </message>
    <message id="a11y.chooseDay">
        <source>Digest of %1, choose another day</source>
        <translation>Digest de %1, elige otro día</translation>
    </message>
</context>
</TS>
