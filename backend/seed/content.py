"""Texts of the demo content in English, Spanish and Ukrainian."""

CATEGORIES = [
    {"name": "Society & Human Rights", "tag": "society", "colors": ("#5b2a86", "#c06c84"),
     "topic": {"en": "civil rights", "es": "los derechos civiles", "uk": "громадянські права"}},
    {"name": "Lifestyle & Travel", "tag": "travel", "colors": ("#0f7173", "#f2a541"),
     "topic": {"en": "slow travel", "es": "los viajes lentos", "uk": "повільні подорожі"}},
    {"name": "Crypto & Web3", "tag": "crypto", "colors": ("#1b1b3a", "#f7931a"),
     "topic": {"en": "digital currencies", "es": "las monedas digitales", "uk": "цифрові валюти"}},
    {"name": "Art & Culture", "tag": "culture", "colors": ("#7b2d26", "#f0c808"),
     "topic": {"en": "public museums", "es": "los museos públicos", "uk": "публічні музеї"}},
    {"name": "Environment & Climate", "tag": "climate", "colors": ("#155e3b", "#8fd694"),
     "topic": {"en": "coastal protection", "es": "la protección de las costas", "uk": "захист узбереж"}},
    {"name": "Health & Wellness", "tag": "health", "colors": ("#006d77", "#83c5be"),
     "topic": {"en": "sleep research", "es": "la investigación del sueño", "uk": "дослідження сну"}},
    {"name": "Entertainment & Cinema", "tag": "cinema", "colors": ("#3d0c11", "#d4a373"),
     "topic": {"en": "independent cinema", "es": "el cine independiente", "uk": "незалежне кіно"}},
    {"name": "Sports", "tag": "sports", "colors": ("#14213d", "#fca311"),
     "topic": {"en": "youth football", "es": "el fútbol juvenil", "uk": "юнацький футбол"}},
    {"name": "Science & Space", "tag": "space", "colors": ("#03045e", "#48cae4"),
     "topic": {"en": "lunar exploration", "es": "la exploración lunar", "uk": "дослідження Місяця"}},
    {"name": "Business & Economy", "tag": "economy", "colors": ("#283618", "#dda15e"),
     "topic": {"en": "small businesses", "es": "las pequeñas empresas", "uk": "малий бізнес"}},
    {"name": "Technology & AI", "tag": "ai", "colors": ("#2b2d42", "#8d99ae"),
     "topic": {"en": "artificial intelligence", "es": "la inteligencia artificial", "uk": "штучний інтелект"}},
    {"name": "World News", "tag": "world", "colors": ("#1d3557", "#e63946"),
     "topic": {"en": "regional diplomacy", "es": "la diplomacia regional", "uk": "регіональна дипломатія"}},
    {"name": "Good News", "tag": "goodnews", "colors": ("#ff7b00", "#ffea00"),
     "topic": {"en": "community gardens", "es": "los huertos comunitarios", "uk": "громадські городи"}},
    {"name": "Inspiring People", "tag": "people", "colors": ("#6a040f", "#f48c06"),
     "topic": {"en": "volunteer teachers", "es": "los maestros voluntarios", "uk": "вчителі-волонтери"}},
    {"name": "Trending Now", "tag": "trending", "colors": ("#3a0ca3", "#f72585"),
     "topic": {"en": "short video trends", "es": "las tendencias de vídeo corto", "uk": "тренди коротких відео"}},
    {"name": "Future & Innovation", "tag": "innovation", "colors": ("#001219", "#94d2bd"),
     "topic": {"en": "clean energy storage", "es": "el almacenamiento de energía limpia",
               "uk": "зберігання чистої енергії"}},
]

REGIONS = [
    {"key": "North America", "names": {"en": "North America", "es": "Norteamérica", "uk": "Північна Америка"}},
    {"key": "Latin America", "names": {"en": "Latin America", "es": "Latinoamérica", "uk": "Латинська Америка"}},
    {"key": "Europe", "names": {"en": "Europe", "es": "Europa", "uk": "Європа"}},
    {"key": "Asia", "names": {"en": "Asia", "es": "Asia", "uk": "Азія"}},
    {"key": "Africa", "names": {"en": "Africa", "es": "África", "uk": "Африка"}},
    {"key": "Middle East", "names": {"en": "the Middle East", "es": "Oriente Medio", "uk": "Близький Схід"}},
    {"key": "Oceania", "names": {"en": "Oceania", "es": "Oceanía", "uk": "Океанія"}},
    {"key": "global", "names": {"en": "the world", "es": "el mundo", "uk": "світ"}},
]

STORY_TEMPLATES = [
    {
        "en": {"title": "{Topic}: a new plan for {place}",
               "summary": "Experts and officials presented a plan on {topic} for {place} that starts next month.",
               "full": "Experts and officials presented a plan on {topic} for {place} that starts next month. "
                       "The proposal follows months of public consultation. Supporters say it answers long-standing "
                       "questions, while critics want more detail on costs. A first review is expected before the "
                       "end of the year."},
        "es": {"title": "{Topic}: un nuevo plan para {place}",
               "summary": "Expertos y autoridades presentaron un plan sobre {topic} para {place} que empieza el mes "
                          "próximo.",
               "full": "Expertos y autoridades presentaron un plan sobre {topic} para {place} que empieza el mes "
                       "próximo. La propuesta llega tras meses de consulta pública. Sus defensores dicen que responde "
                       "a viejas preguntas, mientras los críticos piden más detalle sobre los costes. Se espera una "
                       "primera revisión antes de fin de año."},
        "uk": {"title": "{Topic}: новий план для регіону {place}",
               "summary": "Експерти та посадовці представили план щодо теми «{topic}» для регіону {place}, який "
                          "стартує наступного місяця.",
               "full": "Експерти та посадовці представили план щодо теми «{topic}» для регіону {place}, який стартує "
                       "наступного місяця. Пропозиція з'явилася після місяців громадського обговорення. Прихильники "
                       "кажуть, що вона відповідає на давні питання, а критики чекають подробиць щодо витрат. Перший "
                       "перегляд очікують до кінця року."},
    },
    {
        "en": {"title": "Record interest in {topic} across {place}",
               "summary": "New figures show that interest in {topic} across {place} is at its highest in a decade.",
               "full": "New figures show that interest in {topic} across {place} is at its highest in a decade. "
                       "Researchers point to younger audiences and better access to information. Local groups are "
                       "now asking for more funding to keep up with demand."},
        "es": {"title": "Interés récord por {topic} en {place}",
               "summary": "Nuevas cifras muestran que el interés por {topic} en {place} es el más alto en una década.",
               "full": "Nuevas cifras muestran que el interés por {topic} en {place} es el más alto en una década. "
                       "Los investigadores lo atribuyen a un público más joven y a un mejor acceso a la información. "
                       "Los grupos locales piden ahora más fondos para atender la demanda."},
        "uk": {"title": "Рекордний інтерес до теми «{topic}»: {place}",
               "summary": "Нові дані показують, що інтерес до теми «{topic}» у регіоні {place} найвищий за "
                          "десятиліття.",
               "full": "Нові дані показують, що інтерес до теми «{topic}» у регіоні {place} найвищий за десятиліття. "
                       "Дослідники пояснюють це молодшою аудиторією та кращим доступом до інформації. Місцеві групи "
                       "тепер просять більше фінансування, щоб встигати за попитом."},
    },
    {
        "en": {"title": "Five things to know about {topic} this week",
               "summary": "From {place} and beyond: a short guide to the week's most talked-about news on {topic}.",
               "full": "From {place} and beyond: a short guide to the week's most talked-about news on {topic}. "
                       "We look at what changed, who is affected, what experts expect next, where to follow the "
                       "story, and one question nobody has answered yet."},
        "es": {"title": "Cinco claves sobre {topic} esta semana",
               "summary": "Desde {place} y más allá: una guía breve de lo más comentado de la semana sobre {topic}.",
               "full": "Desde {place} y más allá: una guía breve de lo más comentado de la semana sobre {topic}. "
                       "Repasamos qué cambió, a quién afecta, qué esperan los expertos, dónde seguir la historia y "
                       "una pregunta que nadie ha respondido todavía."},
        "uk": {"title": "П'ять фактів про тему «{topic}» цього тижня",
               "summary": "Регіон {place} і не тільки: короткий гід найобговорюванішими новинами тижня на тему "
                          "«{topic}».",
               "full": "Регіон {place} і не тільки: короткий гід найобговорюванішими новинами тижня на тему "
                       "«{topic}». Розповідаємо, що змінилося, кого це стосується, чого чекають експерти, де стежити "
                       "за історією, і про одне питання, на яке ще ніхто не відповів."},
    },
]

SOURCES = [
    ("Coastline Wire", "https://example.com/coastline/story"),
    ("Harbor Daily", "https://example.org/harbor-daily/article"),
    ("Northlight Review", "https://example.net/northlight/review"),
    ("Open Square News", "https://example.com/open-square/news"),
    ("Meridian Report", "https://example.org/meridian/report"),
    ("Tidelark Newsroom", "https://example.net/tidelark/newsroom"),
]

SIGNS = ["aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio", "sagittarius",
         "capricorn", "aquarius", "pisces"]
SIGN_NAMES = {
    "en": ["Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius",
           "Capricorn", "Aquarius", "Pisces"],
    "es": ["Aries", "Tauro", "Géminis", "Cáncer", "Leo", "Virgo", "Libra", "Escorpio", "Sagitario",
           "Capricornio", "Acuario", "Piscis"],
    "uk": ["Овен", "Телець", "Близнята", "Рак", "Лев", "Діва", "Терези", "Скорпіон", "Стрілець",
           "Козеріг", "Водолій", "Риби"],
}
ADVICE = {
    "en": ["a calm conversation opens a door", "finish one small task before starting a new one",
           "an old friend brings good news", "trust your first idea at work", "take a slow walk in the evening",
           "say yes to an unexpected invitation", "a careful budget pays off"],
    "es": ["una conversación tranquila abre una puerta", "termina una tarea pequeña antes de empezar otra",
           "un viejo amigo trae buenas noticias", "confía en tu primera idea en el trabajo",
           "da un paseo lento por la tarde", "acepta una invitación inesperada", "un presupuesto cuidadoso da frutos"],
    "uk": ["спокійна розмова відчинить двері", "завершіть одну маленьку справу, перш ніж братися за нову",
           "старий друг принесе добрі новини", "довіртеся першій ідеї на роботі", "прогуляйтеся ввечері",
           "погодьтеся на несподіване запрошення", "обережний бюджет себе виправдає"],
}
DAY_WORD = {"en": ["Today", "Yesterday", "Two days ago"], "es": ["Hoy", "Ayer", "Anteayer"],
            "uk": ["Сьогодні", "Учора", "Позавчора"]}

SPIRITUAL = {
    "en": [("Patience", "Still water becomes clear. Give today's worries a moment to settle."),
           ("Gratitude", "Name three small things that went well. Gratitude makes room for calm."),
           ("Presence", "Breathe in for four counts and out for six. The present moment is enough.")],
    "es": [("Paciencia", "El agua quieta se aclara. Da a las preocupaciones de hoy un momento para asentarse."),
           ("Gratitud", "Nombra tres cosas pequeñas que salieron bien. La gratitud deja espacio a la calma."),
           ("Presencia", "Inhala contando cuatro y exhala contando seis. El momento presente es suficiente.")],
    "uk": [("Терпіння", "Спокійна вода стає прозорою. Дайте сьогоднішнім турботам час улягтися."),
           ("Вдячність", "Назвіть три дрібниці, що вдалися. Вдячність звільняє місце для спокою."),
           ("Присутність", "Вдихніть на чотири рахунки й видихніть на шість. Теперішньої миті достатньо.")],
}
BIRTHS = {
    "science": {"en": ("Minds of science", "Remembering scientists born in this season, whose curiosity changed how we see the world."),
                "es": ("Mentes de la ciencia", "Recordamos a científicos nacidos en esta época, cuya curiosidad cambió nuestra forma de ver el mundo."),
                "uk": ("Уми науки", "Згадуємо науковців, народжених у цю пору року, чия допитливість змінила наш погляд на світ.")},
    "arts": {"en": ("Voices of the arts", "Painters, writers and musicians born around this day, and the works they left us."),
             "es": ("Voces del arte", "Pintores, escritores y músicos nacidos en torno a este día, y las obras que nos dejaron."),
             "uk": ("Голоси мистецтва", "Художники, письменники та музиканти, народжені близько цього дня, і твори, які вони залишили.")},
    "history": {"en": ("Makers of history", "Leaders and reformers born near this date who shaped the century they lived in."),
                "es": ("Protagonistas de la historia", "Líderes y reformistas nacidos cerca de esta fecha que marcaron su siglo."),
                "uk": ("Творці історії", "Лідери та реформатори, народжені близько цієї дати, які вплинули на своє століття.")},
}
EVENTS = {
    "en": ("On this day", "A look back at the discoveries, treaties and first flights that happened on this date."),
    "es": ("Tal día como hoy", "Un repaso a los descubrimientos, tratados y primeros vuelos ocurridos en esta fecha."),
    "uk": ("Цього дня", "Згадуємо відкриття, договори та перші польоти, що сталися цієї дати."),
}
HOLIDAYS = {
    "en": ("Celebrations around the world", "Festivals and observances that people celebrate today in different countries."),
    "es": ("Celebraciones del mundo", "Fiestas y conmemoraciones que hoy se celebran en distintos países."),
    "uk": ("Свята світу", "Фестивалі та пам'ятні дні, які сьогодні відзначають у різних країнах."),
}


def segments_for_day(day, lang):
    """The eighteen segments of one day in one language: horoscopes, wisdom, births, events, holidays."""
    out = []
    for i, sign in enumerate(SIGNS):
        # The narrated part (title and summary) is the same each day, so its audio is made once;
        # the day's own advice is in the body.
        name = SIGN_NAMES[lang][i]
        summary = f"{name}: {ADVICE[lang][i % len(ADVICE[lang])]}."
        advice = ADVICE[lang][(i * 3 + day * 5) % len(ADVICE[lang])]
        out.append({"category": "horoscope", "subcategory": sign, "title": name, "summary": summary,
                    "body": f"{summary} {DAY_WORD[lang][day]}: {advice}."})
    title, text = SPIRITUAL[lang][day % 3]
    out.append({"category": "spiritual", "subcategory": "wisdom", "title": title, "summary": text, "body": text})
    for sub in ("science", "arts", "history"):
        title, text = BIRTHS[sub][lang]
        out.append({"category": "births", "subcategory": sub, "title": title, "summary": text, "body": text})
    title, text = EVENTS[lang]
    out.append({"category": "events", "subcategory": "history", "title": title, "summary": text, "body": text})
    title, text = HOLIDAYS[lang]
    out.append({"category": "holidays", "subcategory": "observances", "title": title, "summary": text, "body": text})
    return out
