#include "markaz/savol_banki.h"

#include "markaz/ombor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace zumrak::markaz {

namespace {

const QString en = QStringLiteral("en-US");
const QString uz = QStringLiteral("uz-UZ");

QString royxatJson(const QStringList& l) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(l)).toJson(QJsonDocument::Compact));
}

QStringList royxatOqi(const QString& j) {
    QStringList r;
    for (const QJsonValue& v : QJsonDocument::fromJson(j.toUtf8()).array()) r << v.toString();
    return r;
}

// Fill-the-blank items for grammar steps: the blank is "___" in the prompt.
QList<SavolBandi> boshJoylar() {
    struct B {
        const char* prompt;
        QStringList v;
        int togri;
    };
    const QList<B> b{
        {"She ___ to school every day.", {"go", "goes", "going", "gone"}, 1},
        {"They ___ football now.", {"is playing", "are playing", "plays", "played"}, 1},
        {"I ___ a student.", {"am", "is", "are", "be"}, 0},
        {"He ___ English very well.", {"speak", "speaks", "speaking", "spoken"}, 1},
        {"We ___ to Samarkand last summer.", {"go", "goes", "went", "going"}, 2},
        {"There ___ two books on the table.", {"is", "are", "am", "be"}, 1},
        {"My sister ___ a cat.", {"have", "has", "having", "haves"}, 1},
        {"___ you like tea?", {"Do", "Does", "Are", "Is"}, 0},
        {"I have ___ apple.", {"a", "an", "the", "some"}, 1},
        {"This is ___ book.", {"my", "me", "I", "mine"}, 0},
        {"He is ___ than his brother.", {"tall", "taller", "tallest", "more tall"}, 1},
        {"I was born ___ 2012.", {"on", "at", "in", "to"}, 2},
        {"She can ___ very fast.", {"runs", "running", "run", "ran"}, 2},
        {"Where ___ he live?", {"do", "does", "is", "are"}, 1},
        {"We ___ watching TV when she called.", {"was", "were", "are", "is"}, 1},
        {"I have never ___ to London.", {"be", "was", "been", "being"}, 2},
        {"If it rains, we ___ at home.", {"stay", "will stay", "stayed", "staying"}, 1},
        {"The lesson starts ___ nine o'clock.", {"in", "on", "at", "by"}, 2},
        {"Look! The baby ___.", {"sleeps", "is sleeping", "sleep", "slept"}, 1},
        {"How ___ sugar do you need?", {"many", "much", "more", "lot"}, 1},
    };
    QList<SavolBandi> r;
    int n = 0;
    for (const B& x : b) {
        SavolBandi s;
        s.id = QStringLiteral("bj-%1").arg(++n, 2, 10, QChar(u'0'));
        s.turi = QStringLiteral("BOSH_JOY");
        s.toplam = {QStringLiteral("GRAMMATIKA")};
        s.prompt = QString::fromUtf8(x.prompt);
        s.variantlar = x.v;
        s.togri = x.togri;
        // Read aloud with the blank as a pause; reading the right word would give it away.
        s.speakText = QString(s.prompt).replace(QStringLiteral("___"), QStringLiteral("…"));
        s.speakLang = en;
        r << s;
    }
    return r;
}

// Translation choices in both directions; the language of the prompt is "speakLang".
QList<SavolBandi> tarjimalar() {
    struct T {
        const char* prompt;
        QStringList v;
        int togri;
        bool inglizcha;
    };
    const QList<T> t{
        {"Good morning", {"Xayrli tun", "Xayrli tong", "Xayr", "Rahmat"}, 1, true},
        {"How are you?", {"Qalaysiz?", "Qayerdasiz?", "Kimsiz?", "Nima qilyapsiz?"}, 0, true},
        {"I am hungry", {"Men charchadim", "Men och qoldim", "Men uxlayman", "Men kasalman"}, 1, true},
        {"Where is the library?", {"Kutubxona qayerda?", "Maktab qayerda?", "Bozor qayerda?", "Uy qayerda?"}, 0, true},
        {"See you tomorrow", {"Ertagacha", "Kechagacha", "Xayrli kech", "Yaxshi boring"}, 0, true},
        {"Thank you very much", {"Katta rahmat", "Kechirasiz", "Marhamat", "Iltimos"}, 0, true},
        {"What time is it?", {"Soat necha boʻldi?", "Bugun nechanchi?", "Qancha turadi?", "Qayerga ketyapsiz?"}, 0, true},
        {"My brother is a doctor", {"Akam oʻqituvchi", "Akam shifokor", "Opam shifokor", "Akam haydovchi"}, 1, true},
        {"Open the window, please", {"Eshikni yoping", "Derazani oching, iltimos", "Derazani yoping", "Chiroqni yoqing"}, 1, true},
        {"I like reading books", {"Men kitob oʻqishni yaxshi koʻraman", "Men kitob yozaman", "Men rasm chizishni yaxshi koʻraman", "Men kitob sotib olaman"}, 0, true},
        {"Men maktabga boraman", {"I go to school", "I go to work", "I am at home", "I like school"}, 0, false},
        {"Bugun havo issiq", {"It is cold today", "It is hot today", "It is raining today", "It was hot yesterday"}, 1, false},
        {"Onam ovqat pishiryapti", {"My mother is cooking", "My father is cooking", "My mother is eating", "My mother cooked"}, 0, false},
        {"Bu qancha turadi?", {"Where is it?", "How much is it?", "What is it?", "Whose is it?"}, 1, false},
        {"Men ingliz tilini oʻrganyapman", {"I am learning English", "I teach English", "I speak Uzbek", "I learned English"}, 0, false},
        {"Kechirasiz, men kechikdim", {"Sorry, I am late", "Sorry, I am tired", "Hello, I am here", "Sorry, I am early"}, 0, false},
        {"Uning ismi Madina", {"Her name is Madina", "His name is Nodir", "My name is Madina", "Her sister is Madina"}, 0, false},
        {"Biz ertaga parkka boramiz", {"We went to the park", "We will go to the park tomorrow", "We are in the park", "They will go to the park"}, 1, false},
        {"Suv iching", {"Drink water", "Eat bread", "Buy water", "Bring water"}, 0, false},
        {"Eshikni yoping", {"Open the door", "Close the door", "Close the window", "Knock on the door"}, 1, false},
    };
    QList<SavolBandi> r;
    int n = 0;
    for (const T& x : t) {
        SavolBandi s;
        s.id = QStringLiteral("tt-%1").arg(++n, 2, 10, QChar(u'0'));
        s.turi = QStringLiteral("TARJIMA_TANLASH");
        s.toplam = {QStringLiteral("LUGAT"), QStringLiteral("SHAXSIY_RIVOJLANISH")};
        s.prompt = QString::fromUtf8(x.prompt);
        s.variantlar = x.v;
        s.togri = x.togri;
        s.speakText = s.prompt;
        s.speakLang = x.inglizcha ? en : uz;
        r << s;
    }
    return r;
}

// Word cards: an Uzbek word, choose the English one.
QList<SavolBandi> kartochkalar() {
    struct K {
        const char* soz;
        QStringList v;
        int togri;
    };
    const QList<K> k{
        {"olma", {"pear", "apple", "orange", "grape"}, 1},
        {"kitob", {"book", "pen", "bag", "desk"}, 0},
        {"qalam", {"ruler", "pencil", "paper", "eraser"}, 1},
        {"deraza", {"door", "wall", "window", "floor"}, 2},
        {"doʻst", {"friend", "enemy", "neighbour", "guest"}, 0},
        {"daraxt", {"flower", "grass", "tree", "leaf"}, 2},
        {"quyosh", {"moon", "star", "sky", "sun"}, 3},
        {"oshxona", {"kitchen", "bedroom", "bathroom", "garden"}, 0},
        {"sut", {"water", "milk", "juice", "tea"}, 1},
        {"qor", {"rain", "wind", "snow", "cloud"}, 2},
        {"bozor", {"market", "shop", "street", "bank"}, 0},
        {"soat", {"clock", "key", "phone", "chair"}, 0},
    };
    QList<SavolBandi> r;
    int n = 0;
    for (const K& x : k) {
        SavolBandi s;
        s.id = QStringLiteral("sk-%1").arg(++n, 2, 10, QChar(u'0'));
        s.turi = QStringLiteral("SOZ_KARTOCHKA");
        s.toplam = {QStringLiteral("LUGAT")};
        s.prompt = QString::fromUtf8(x.soz);
        s.variantlar = x.v;
        s.togri = x.togri;
        s.speakText = s.prompt;
        s.speakLang = uz;
        r << s;
    }
    return r;
}

// Spoken items: listen-and-repeat phrases, and short questions answered aloud. The recogniser
// hears the right phrases and a near miss; a near miss is a wrong answer, anything else is not
// recognised.
QList<SavolBandi> aytinglar() {
    struct A {
        const char* matn;
        QStringList qabul;
        QStringList yaqin;
        bool savolmi;
        bool muddatli;
    };
    const QList<A> a{
        {"Nice to meet you.", {"Nice to meet you"}, {"Nice to see you"}, false, true},
        {"I live in Tashkent.", {"I live in Tashkent"}, {"I leave Tashkent"}, false, true},
        {"Can you help me, please?", {"Can you help me please"}, {"Can you tell me please"}, false, true},
        {"The weather is beautiful today.", {"The weather is beautiful today"}, {"The weather was beautiful today"}, false, true},
        {"I usually get up at seven.", {"I usually get up at seven"}, {"I usually get up at eleven"}, false, true},
        {"My favourite colour is green.", {"My favourite colour is green"}, {"My favourite colour is red"}, false, true},
        {"Let's go to the park.", {"Let's go to the park"}, {"Let's go to the market"}, false, true},
        {"She is reading a book.", {"She is reading a book"}, {"She is reading a letter"}, false, true},
        {"We have English on Monday.", {"We have English on Monday"}, {"We have English on Sunday"}, false, true},
        {"Thank you for your help.", {"Thank you for your help"}, {"Thank you for your time"}, false, false},
        {"Do you like apples?", {"Yes, I do", "No, I don't"}, {"Yes, I am", "No, I am not"}, true, true},
        {"Is it cold today?", {"Yes, it is", "No, it isn't"}, {"Yes, it does", "No, it doesn't"}, true, true},
        {"Can you swim?", {"Yes, I can", "No, I can't"}, {"Yes, I do", "No, I don't"}, true, true},
        {"Are you a student?", {"Yes, I am", "No, I am not"}, {"Yes, I do", "No, I don't"}, true, false},
        {"Does your father work?", {"Yes, he does", "No, he doesn't"}, {"Yes, he is", "No, he isn't"}, true, false},
        {"Have you got a sister?", {"Yes, I have", "No, I haven't"}, {"Yes, I do", "No, I am not"}, true, false},
    };
    QList<SavolBandi> r;
    int n = 0;
    for (const A& x : a) {
        SavolBandi s;
        s.id = QStringLiteral("ay-%1").arg(++n, 2, 10, QChar(u'0'));
        s.turi = QStringLiteral("AYTING");
        s.toplam = x.savolmi ? QStringList{QStringLiteral("SPEAKING"), QStringLiteral("SHAXSIY_RIVOJLANISH")}
                             : QStringList{QStringLiteral("SHADOWING")};
        s.prompt = QString::fromUtf8(x.matn);
        s.speakText = s.prompt;
        s.speakLang = en;
        s.hideText = true;
        s.qabul = x.qabul;
        s.stt = x.qabul + x.yaqin;
        if (x.savolmi) s.shart = QStringLiteral("Savolga qisqa javob bering");
        s.muddatli = x.muddatli;
        r << s;
    }
    return r;
}

SavolBandi qatordan(const QSqlQuery& q) {
    SavolBandi s;
    s.id = q.value(0).toString();
    s.turi = q.value(1).toString();
    s.toplam = q.value(2).toString().split(u',', Qt::SkipEmptyParts);
    s.prompt = q.value(3).toString();
    s.variantlar = royxatOqi(q.value(4).toString());
    s.togri = q.value(5).toInt();
    s.speakText = q.value(6).toString();
    s.speakLang = q.value(7).toString();
    s.hideText = q.value(8).toBool();
    s.stt = royxatOqi(q.value(9).toString());
    s.qabul = royxatOqi(q.value(10).toString());
    s.shart = q.value(11).toString();
    s.muddatli = q.value(12).toBool();
    return s;
}

}  // namespace

int savolBankiniYoz(Ombor& ombor) {
    const QList<SavolBandi> hammasi = boshJoylar() + tarjimalar() + kartochkalar() + aytinglar();
    for (const SavolBandi& s : hammasi)
        ombor.ishla(QStringLiteral("INSERT INTO savollar (id, turi, toplam, prompt, variantlar, togri, speak_text,"
                                   " speak_lang, hide_text, stt, qabul, shart, muddatli)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {s.id, s.turi, s.toplam.join(u','), s.prompt, royxatJson(s.variantlar), s.togri, s.speakText,
                     s.speakLang, s.hideText, royxatJson(s.stt), royxatJson(s.qabul),
                     s.shart.isEmpty() ? QVariant() : QVariant(s.shart), s.muddatli});
    return int(hammasi.size());
}

std::optional<SavolBandi> savolBandi(Ombor& ombor, const QString& id) {
    QSqlQuery q = ombor.ishla(QStringLiteral("SELECT id, turi, toplam, prompt, variantlar, togri, speak_text,"
                                             " speak_lang, hide_text, stt, qabul, shart, muddatli"
                                             " FROM savollar WHERE id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    return qatordan(q);
}

QStringList toplamBandlari(Ombor& ombor, const QString& qadamTuri) {
    QSqlQuery q = ombor.ishla(QStringLiteral("SELECT id FROM savollar WHERE instr(',' || toplam || ',', ?) > 0"
                                             " ORDER BY id"),
                              {QStringLiteral(",") + qadamTuri + QStringLiteral(",")});
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}

bool ozbekchaMatnmi(Ombor& ombor, const QString& matn) {
    return ombor
        .bitta(QStringLiteral("SELECT count(*) FROM savollar WHERE speak_lang LIKE 'uz%' AND speak_text = ?"), {matn})
        .toLongLong() > 0;
}

}  // namespace zumrak::markaz
