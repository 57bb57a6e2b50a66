#pragma once

#include <QString>

#include <functional>

namespace zumrak::kanal {
class Uch;
class Qiymat;
}

namespace zumrak::host {

class HostOynasi;

// A support self-check (`--tekshiruv FILE`): once the window shows its first frame, each native
// service is asked "holat" over its channel, the way the application asks, and FILE gets one
// line per fact (UTF-8, appended and flushed as they come):
//   kadr <ms from start to the first frame> kirish <ms of it spent waiting for the sign-in>
//   oyna <x> <y> <width> <height> <device pixel ratio>   (physical pixels: the frame's
//        origin, the client area's size)
//   shrift <weight>=<family>/<style> ...   (the face each text weight is drawn in)
//   <channel> natija <value as JSON> | xato <code> <message> | yoq
//   tayyor
// The station keeps running; the file only tells what a support person would look at.
void tekshiruvniBoshla(const QString& fayl, kanal::Uch& ilovaUchi, HostOynasi& oyna,
                       qint64 boshlanganMs, qint64 kirishMs = 0);

// A channel value as compact JSON text (bytes as their count), for reports and logs.
QString qiymatMatni(const kanal::Qiymat& q);

}  // namespace zumrak::host
