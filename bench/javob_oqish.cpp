// Reading server replies from their body text: a full 50-row waiting-list page, and an exam
// attempt carrying a question. A page is read on every list reload (every 10 s and on each
// keystroke pause), so it should stay well under a millisecond.
#include "app/core/json_oquvchi.h"
#include "app/exam/exam_urinishi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace zumrak;

QString sahifaMatni(int qatorlar) {
    QJsonArray items;
    for (int i = 0; i < qatorlar; ++i) {
        items.append(QJsonObject{
            {"studentId", QStringLiteral("st-%1").arg(i)},
            {"fullName", QStringLiteral("Oʻgʻiloy Abdurahmonova %1").arg(i)},
            {"groupName", "IELTS-7 kechki"},
            {"code", i % 3 == 0 ? "UZILGAN" : "TAYYOR"},
            {"filter", i % 3 == 0 ? "resume" : "ready"},
            {"chip", QJsonObject{{"text", i % 3 == 0 ? "UZILGAN" : "TAYYOR"}, {"note", "3/10 savol"}}},
            {"canStart", true},
            {"queue", QJsonArray{4, 5, 6}},
            {"step", QJsonObject{{"number", 4}, {"type", "LUGAT"}, {"topic", "Oila va uy"}, {"questions", 10}}},
            {"resume", QJsonObject{{"attemptId", "a-1"}, {"answered", 3}, {"total", 10}, {"fromQuestion", 4}}},
            {"reason", QJsonObject{{"code", "ERTAGA"}, {"step", 3}, {"retakeOn", QJsonValue::Null}}},
        });
    }
    const QJsonObject s{
        {"counts", QJsonObject{{"all", 120}, {"ready", 80}, {"resume", 10}, {"blocked", 30}}},
        {"matched", 120},
        {"items", items},
        {"nextCursor", "eyJpZCI6NTB9"},
        {"rules", QJsonObject{{"maxMistakes", 1}, {"answerSeconds", 20}}},
    };
    return QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact));
}

QString savolMatni() {
    const QJsonObject savol{
        {"id", "q-7"},
        {"number", 2},
        {"total", 10},
        {"type", "TARJIMA_TANLASH"},
        {"prompt", "Men har kuni ertalab kitob o'qiyman"},
        {"options", QJsonArray{QJsonObject{{"text", "I read a book every morning"}},
                               QJsonObject{{"text", "I am reading a book now"}},
                               QJsonObject{{"text", "I read books yesterday"}},
                               QJsonObject{{"text", "I will read a book"}}}},
        {"speakText", "I read a book every morning"},
        {"speakLang", "en-US"},
        {"issuedAt", "2024-05-01T10:00:00.000Z"},
        {"deadlineAt", "2024-05-01T10:00:23.000Z"},
        {"readMs", 3000},
        {"answerMs", 20000},
        {"hideText", false},
        {"sttOptions", QJsonArray{"I read a book every morning"}},
        {"shart", "Tarjimasini tanlang"},
        {"timed", true},
    };
    const QJsonObject u{{"attemptId", "at-1"},       {"status", "JARAYONDA"},  {"totalQuestions", 10},
                        {"answeredCount", 1},        {"maxMistakes", 1},       {"resumed", false},
                        {"questionState", "JONLI"},  {"question", savol},      {"serverNow", "2024-05-01T10:00:00.120Z"}};
    return QString::fromUtf8(QJsonDocument(u).toJson(QJsonDocument::Compact));
}

void RoyxatSahifasi50(benchmark::State& state) {
    const QString matn = sahifaMatni(50);
    for (auto _ : state) benchmark::DoNotOptimize(RoyxatSahifasi::oqi(jsonTana(matn)));
    state.SetBytesProcessed(state.iterations() * matn.size());
}
BENCHMARK(RoyxatSahifasi50)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The JSON decoding alone, to tell the parser's share from the reader's.
void RoyxatSahifasi50FaqatJson(benchmark::State& state) {
    const QString matn = sahifaMatni(50);
    for (auto _ : state) benchmark::DoNotOptimize(jsonTana(matn));
}
BENCHMARK(RoyxatSahifasi50FaqatJson)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void SavolJavobi(benchmark::State& state) {
    const QString matn = savolMatni();
    for (auto _ : state) benchmark::DoNotOptimize(ExamUrinishi::oqi(jsonTana(matn)));
}
BENCHMARK(SavolJavobi)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
