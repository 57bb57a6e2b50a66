#pragma once

#include <QString>

namespace zumrak::markaz {

struct SavolBandi;

// Lower case, apostrophes dropped, every other non-letter non-digit a space, spaces collapsed:
// "No, I don't." and "no i dont" are the same answer.
QString javobNormal(const QString& matn);

enum class Hukm { togri, xato, tanilmadi };

// A click: the variant index against the right one. Throws Rad 400 for an index the question
// does not have.
Hukm variantniBahola(const SavolBandi& s, int index);

// A spoken answer: right when it matches an accepted phrase, wrong when it matches another
// phrase the question offers (a near miss or another variant), otherwise not recognised.
Hukm matnniBahola(const SavolBandi& s, const QString& berilgan);

}  // namespace zumrak::markaz
