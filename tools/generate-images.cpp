// Draws Tidelark's packaged pictures: the logo mark, the two wordmarks, the avatar, the three
// onboarding pictures, the welcome background and the app icon. Deterministic: the same
// program and fonts give the same files. Run through tools/generate-images.sh.
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor accent(0x63, 0x22, 0xE0);
const QColor accentEnd(0x7B, 0x91, 0xF8);
const QColor night(0x0B, 0x0A, 0x12);
const QColor deepViolet(0x1E, 0x0E, 0x4A);

// The directory that save() and saveIcon() write into; main sets it before the first picture is
// drawn.
QString g_out;

// Qt picks the file format from the suffix of name, since no format is passed. A quality of -1
// means the format's default.
bool save(const QImage &image, const QString &name, int quality = -1)
{
    const QString path = g_out + u'/' + name;
    if (!image.save(path, nullptr, quality)) {
        qWarning("could not write %s", qPrintable(path));
        return false;
    }
    return true;
}

QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
    // A new QImage holds uninitialised pixels, so the fill is needed even for a transparent
    // canvas.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A wave line across [x0, x1] around baseline y.
QPainterPath wave(qreal x0, qreal x1, qreal y, qreal amplitude, qreal periods, qreal phase)
{
    QPainterPath path;
    const int steps = 160;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal x = x0 + (x1 - x0) * t;
        // Tapered at both ends so the lines read as a swell, not a signal.
        const qreal envelope = std::sin(M_PI * t);
        // The envelope is 0 at t = 0 and t = 1, so both ends lie on the baseline whatever the
        // phase, and the line never strays further than amplitude from y.
        const qreal yy = y + amplitude * envelope * std::sin(2 * M_PI * periods * t + phase);
        if (i == 0)
            path.moveTo(x, yy);
        else
            path.lineTo(x, yy);
    }
    return path;
}

// The mark: a lark gliding over three tide lines, inside the unit square r.
void drawMark(QPainter &p, const QRectF &r, const QBrush &brush)
{
    // The width scales both axes, so r has to be square for the mark to stay inside it. The
    // painter's pen and brush are left changed, and callers set their own afterwards.
    const qreal s = r.width();
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };

    QPen pen(brush, s * 0.055, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal widths[] = {0.060, 0.048, 0.036};
    for (int i = 0; i < 3; ++i) {
        pen.setWidthF(s * widths[i]);
        p.setPen(pen);
        // Each lower line is shorter, thinner and flatter. In a square 100 wide the baselines lie
        // at 58, 71 and 84, and the lines run from 12 to 88, 19 to 81 and 26 to 74.
        const qreal inset = 0.12 + 0.07 * i;
        p.drawPath(wave(r.left() + inset * s, r.right() - inset * s, r.top() + (0.58 + 0.13 * i) * s,
                        s * (0.055 - 0.012 * i), 1.5, 0.6 * i));
    }

    // The lark: two swept wings meeting at the body.
    QPainterPath bird;
    // One outline: from the left wing tip over the top to the right tip, then back along the
    // underside. The last curve ends on the starting point, which closes the shape for filling.
    bird.moveTo(at(0.26, 0.30));
    bird.cubicTo(at(0.36, 0.22), at(0.44, 0.26), at(0.50, 0.38));
    bird.cubicTo(at(0.56, 0.24), at(0.68, 0.16), at(0.80, 0.20));
    bird.cubicTo(at(0.68, 0.24), at(0.58, 0.32), at(0.52, 0.45));
    bird.cubicTo(at(0.46, 0.36), at(0.38, 0.30), at(0.26, 0.30));
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(bird);
}

QFont wordFont(int pixelSize, int weight)
{
    QFont font(u"Noto Sans"_s);
    font.setFamilies({u"Noto Sans"_s, u"DejaVu Sans"_s});
    // Sized in pixels rather than points, so the screen's resolution does not change the picture.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    return font;
}

QImage wordmark(bool forDarkBackground)
{
    const QFont font = wordFont(78, 800);
    const int textWidth = QFontMetrics(font).horizontalAdvance(u"TIDELARK"_s);
    // The canvas is as wide as the measured text needs: the mark ends at 170, the text starts at
    // 190, and 16 pixels are spare on the right.
    QImage image = canvas(190 + textWidth + 16, 180);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient brand(0, 20, 0, 160);
    brand.setColorAt(0, forDarkBackground ? accentEnd : accent);
    brand.setColorAt(1, forDarkBackground ? QColor(0xB9, 0xA6, 0xFF) : accent.darker(130));
    drawMark(p, QRectF(10, 10, 160, 160), brand);
    p.setFont(font);
    p.setPen(forDarkBackground ? QColor(Qt::white) : QColor(0x1A, 0x12, 0x3A));
    p.drawText(QRectF(190, 0, textWidth + 16, 180), Qt::AlignVCenter | Qt::AlignLeft, u"TIDELARK"_s);
    return image;
}

// The sky is opaque and covers the whole picture, so this has to run before anything else is
// painted. The glow fades to zero alpha at glowRadius and leaves no visible rim.
void paintNight(QPainter &p, const QSize &size, const QPointF &glowAt, qreal glowRadius)
{
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x14, 0x0C, 0x2E));
    sky.setColorAt(0.55, night);
    sky.setColorAt(1, QColor(0x05, 0x05, 0x0A));
    p.fillRect(QRect(QPoint(0, 0), size), sky);
    QRadialGradient glow(glowAt, glowRadius);
    glow.setColorAt(0, QColor(0x63, 0x22, 0xE0, 150));
    glow.setColorAt(0.5, QColor(0x63, 0x22, 0xE0, 45));
    glow.setColorAt(1, QColor(0x63, 0x22, 0xE0, 0));
    p.fillRect(QRect(QPoint(0, 0), size), glow);
}

// Draws lines from top downwards, each fainter and thinner than the start of the range allows. At
// least two lines are needed, because the position divides by lines - 1.
void paintTide(QPainter &p, const QSize &size, qreal top, int lines, quint32 seed)
{
    QRandomGenerator rng(seed);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < lines; ++i) {
        const qreal t = qreal(i) / (lines - 1);
        QColor c = i % 2 ? accentEnd : accent;
        // The top line gets an alpha between 0.48 and 0.68, depending on the random draw; the
        // bottom line always gets 0.18.
        c.setAlphaF(0.18 + 0.5 * (1 - t) * (0.6 + 0.4 * rng.generateDouble()));
        p.setPen(QPen(c, 1.5 + 3.5 * (1 - t), Qt::SolidLine, Qt::RoundCap));
        // The factor 0.9 keeps the last baseline above the lower edge: with top 860 and height
        // 1200 it lies at 1166.
        const qreal y = top + t * (size.height() - top) * 0.9;
        // The line starts and ends 40 pixels outside the picture, so its flat, tapered ends are
        // cut off.
        p.drawPath(wave(-40, size.width() + 40, y, 14 + 26 * rng.generateDouble(), 1.2 + rng.generateDouble(),
                        rng.generateDouble() * 6.28));
    }
}

// Any number other than 1 or 2 gives the third picture. Each scene paints the night first and the
// tide last, so the waves lie over the rest.
QImage onboarding(int which)
{
    const QSize size(900, 1200);
    QImage image = canvas(size.width(), size.height(), night);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case 1: {
        // A station on air: rings of sound rising from the tide.
        paintNight(p, size, QPointF(450, 520), 520);
        // The radii run from 90 to 338 in steps of 62 while the alpha falls from 0.55 to 0.15, so
        // the rings fade outwards.
        for (int i = 0; i < 5; ++i) {
            QColor c = accentEnd;
            c.setAlphaF(0.55 - 0.1 * i);
            p.setPen(QPen(c, 4 - 0.5 * i));
            p.setBrush(Qt::NoBrush);
            const qreal r = 90 + 62 * i;
            p.drawEllipse(QPointF(450, 520), r, r);
        }
        QLinearGradient g(380, 450, 520, 590);
        g.setColorAt(0, accentEnd);
        g.setColorAt(1, accent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(450, 520), 64, 64);
        drawMark(p, QRectF(400, 470, 100, 100), Qt::white);
        paintTide(p, size, 860, 9, 11);
        break;
    }
    case 2: {
        // The digest: cards stacked like pages, a play button on the top one.
        paintNight(p, size, QPointF(450, 460), 560);
        // Counts down so that the front card is painted last, over the ones behind it.
        for (int i = 3; i >= 0; --i) {
            const QRectF card(170 + 22 * i, 300 + 70 * i, 560 - 44 * i, 300);
            QLinearGradient g(card.topLeft(), card.bottomRight());
            g.setColorAt(0, QColor(255, 255, 255, 36 - 6 * i));
            g.setColorAt(1, QColor(255, 255, 255, 10));
            p.setBrush(g);
            p.setPen(QPen(QColor(255, 255, 255, 50 - 8 * i), 2));
            // The shift turns the downward step of card into an upward one: the top edge ends at
            // 300 - 70 * i. The rearmost card, i = 3, is 428 wide and starts at x 236, y 90.
            p.drawRoundedRect(card.translated(0, -70 * i * 2), 32, 32);
        }
        const QRectF top(170, 300, 560, 300);
        p.setPen(Qt::NoPen);
        for (int l = 0; l < 3; ++l) {
            p.setBrush(QColor(255, 255, 255, 70 - 15 * l));
            // Three bars stand in for lines of text on the front card, 300, 240 and 180 wide, each
            // fainter than the one above.
            p.drawRoundedRect(QRectF(top.left() + 40, top.top() + 60 + 46 * l, 300 - 60 * l, 20), 10, 10);
        }
        QLinearGradient g(560, 470, 680, 570);
        g.setColorAt(0, accent);
        g.setColorAt(1, accentEnd);
        p.setBrush(g);
        p.drawEllipse(QPointF(630, 520), 52, 52);
        QPainterPath play;
        // The triangle reaches further right of the disc's centre at 630 than left, which balances
        // its heavy left side.
        play.moveTo(615, 495);
        play.lineTo(655, 520);
        play.lineTo(615, 545);
        play.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(play);
        paintTide(p, size, 820, 8, 23);
        break;
    }
    default: {
        // Anywhere: a low sun over the morning tide, the lark above it.
        paintNight(p, size, QPointF(450, 300), 600);
        QRadialGradient sun(QPointF(450, 430), 190);
        sun.setColorAt(0, QColor(0xC9, 0xB8, 0xFF, 230));
        sun.setColorAt(0.55, QColor(0x7B, 0x91, 0xF8, 140));
        // Zero alpha at the gradient's radius, which is also the disc's, so the sun has no hard
        // edge.
        sun.setColorAt(1, QColor(0x63, 0x22, 0xE0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(QPointF(450, 430), 190, 190);
        drawMark(p, QRectF(320, 120, 260, 260), QColor(255, 255, 255, 235));
        paintTide(p, size, 560, 12, 37);
        break;
    }
    }
    return image;
}

// One colour: the mark cut out of a brand-violet tile, drawn at each size rather than scaled
// down so the small icons stay sharp.
QImage appIcon(int size)
{
    QImage icon = canvas(size, size);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is laid out on a 256 by 256 grid and scaled by the painter; at size 16 the
    // factor is 0.0625.
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 56, 56);
    // From here on, drawing erases what is already there in proportion to the source's alpha. The
    // tile must therefore come first, and the black passed to drawMark matters only for being
    // opaque.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    drawMark(p, QRectF(40, 36, 176, 176), Qt::black);
    p.end();
    return icon;
}

// A Windows icon file holding one PNG picture per size (Qt's ICO writer stores only one).
bool saveIcon(const QList<int> &sizes, const QString &name)
{
    // All pictures are encoded before the file is built, because the directory at its start needs
    // their byte lengths.
    QList<QByteArray> pictures;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        appIcon(size).save(&buffer, "PNG");
        pictures.append(png);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while an icon file is little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size());
    // The first picture follows the 6-byte header and one 16-byte entry per size: with six sizes
    // it starts at 6 + 96 = 102.
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const quint8 edge = sizes[i] >= 256 ? 0 : quint8(sizes[i]); // 0 stands for 256
        // One directory entry: width, height, palette size, a reserved byte, colour planes, bits
        // per pixel, then the picture's length and position. The fields must add up to the 16
        // bytes counted in the first offset.
        out << edge << edge << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(pictures[i].size())
            << offset;
        offset += quint32(pictures[i].size());
    }
    // Same order as the entries, or the offsets would point at the wrong pictures. Raw writing is
    // needed because streaming a QByteArray with << would put its length in front.
    for (const QByteArray &png : pictures)
        out.writeRawData(png.constData(), int(png.size()));
    QFile target(g_out + u'/' + name);
    // A short write counts as a failure too.
    if (!target.open(QIODevice::WriteOnly) || target.write(file) != file.size()) {
        qWarning("could not write %s", qPrintable(target.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The default directory is relative to the working directory.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"app/assets/images"_s;
    QDir().mkpath(g_out);
    // Results are gathered with &=, which does not short-circuit, so one failed file does not stop
    // the others; the exit code is then 1.
    bool ok = true;

    {
        QImage mark = canvas(256, 256);
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, QRectF(8, 8, 240, 240), Qt::white);
        p.end();
        ok &= save(mark, u"transp-w.png"_s);
    }
    ok &= save(wordmark(true), u"TIDELARK - darkversion.png"_s);
    ok &= save(wordmark(false), u"TIDELARK - lightversion.png"_s);
    {
        QImage avatar = canvas(256, 256);
        QPainter p(&avatar);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 256, 256);
        g.setColorAt(0, accent);
        g.setColorAt(1, accentEnd);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The disc touches all four edges, and the corners outside it stay transparent.
        p.drawEllipse(QRectF(0, 0, 256, 256));
        drawMark(p, QRectF(48, 44, 160, 160), Qt::white);
        p.end();
        ok &= save(avatar, u"Tidelark2.png"_s);
    }
    // JPEG has no alpha channel, which costs nothing here because onboarding starts from an opaque
    // canvas.
    for (int i = 1; i <= 3; ++i)
        ok &= save(onboarding(i), u"pic%1.jpeg"_s.arg(i), 82);
    {
        const QSize size(1280, 800);
        QImage bg = canvas(size.width(), size.height(), night);
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        paintNight(p, size, QPointF(900, 240), 700);
        paintTide(p, size, 420, 14, 53);
        p.end();
        // Stored without alpha: it is a full-bleed background.
        ok &= save(bg.convertToFormat(QImage::Format_RGB888), u"welcomebackgorund.png"_s);
    }
    ok &= save(appIcon(256), u"app-icon.png"_s);
    // Each size is drawn afresh by appIcon, including the 256 one already saved as a PNG above.
    ok &= saveIcon({16, 24, 32, 48, 64, 256}, u"app-icon.ico"_s);
    return ok ? 0 : 1;
}
