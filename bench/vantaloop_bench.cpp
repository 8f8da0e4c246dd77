// SPDX-License-Identifier: GPL-3.0-or-later
// vantaloop-bench: measures the program's own code paths. Each command prints one
// line per measurement and a last line with the figure.
//
//   decode FILE [--size WxH]   decoding speed, megapixels of the source per second, beside
//                              the format's library alone in the same run (libjpeg-turbo
//                              at the same scale, libwebp, libheif, libjxl, Qt's reader
//                              for PNG and TIFF, Qt SVG at the size rendered)
//   decode FILE --auto-zise WxH  the part of the picture a WxH screen shows when it is
//                              centred at its own size, against the whole decode
//   step DIR [--view WxH|auto] time from a step to the picture on screen, and drift
//   burst DIR                  ten quick steps: the last one's time to the screen
//                              against one decode of its picture
//   helpers FILE               the decoding helpers against the decode in this process:
//                              whole, fitted, the part a screen shows; a stopped decode's
//                              next picture
// The window commands run on one 1920 x 1080 screen (Qt's offscreen platform).
//   walk DIR                   recursive Add against a plain listing of the tree
//   make-tree DIR FOLDERS FILES  empty .jpg files spread over folders, for walk
//   listfile N                 saving and loading a list of N paths against a sort
//   tools DIR                  the file tools over a tree against plain system calls
#include "app/session.h"
#include "browse/folder_walk.h"
#include "formats/heif_decoder.h"
#include "formats/jpeg_decoder.h"
#include "formats/jxl_decoder.h"
#include "formats/qt_reader.h"
#include "formats/svg_reader.h"
#include "imaging/picture_decoder.h"
#include "imaging/picture_loader.h"
#include "picture/fit.h"
#include "picture/shown_part.h"
#include "platform/dos_attributes_linux.h"
#include "platform/folder_listing.h"
#include "platform/user_prompts.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "player/transition.h"
#include "sandbox/decoder_helpers.h"
#include "slides/list_file.h"
#include "support/fake_services.h"
#include "tools/attribute_tool.h"
#include "tools/extension_tool.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <turbojpeg.h>
#include <webp/decode.h>

using namespace vantaloop;

namespace {

// Answers nothing: benchmarks ask no questions.
class SilentPrompts : public platform::UserPrompts {
public:
    bool askYesNo(const QString &, const QString &, platform::MessageStyle) override
    {
        return false;
    }
    void showMessage(const QString &text, const QString &, platform::MessageIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    QString chooseFile(platform::FileChoice, const QString &) override { return {}; }
};

// The program's session as the benchmarks drive it: questions go unanswered, the
// help and the screen saver are the tests' fakes.
struct BenchSession {
    testing::FakeServices fakes;
    SilentPrompts prompts;
    Session session;

    BenchSession()
        : session(services(), QDir::tempPath())
    {
    }
    SessionServices services()
    {
        SessionServices given = fakes.services();
        given.prompts = &prompts;
        return given;
    }
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const auto at = qsizetype(std::lround(p * double(values.size() - 1)));
    return values.at(std::min(at, values.size() - 1));
}

QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// The library alone, the anchor each format's path is measured against: its own decode
// of the file already in memory, into a buffer made once where it takes one.
class Anchor {
public:
    virtual ~Anchor() = default;
    virtual const char *name() const = 0;
    // The size the library decodes at.
    virtual QSize size() const = 0;
    virtual bool ok() const = 0;
    // One decode, in milliseconds.
    virtual double run() = 0;
};

// libjpeg-turbo's own decode at the scale the program chooses: what tjbench times.
class TurboJpegAnchor : public Anchor {
public:
    TurboJpegAnchor(const QByteArray &data, QSize fit)
        : m_data(data)
        , m_handle(tjInitDecompress())
    {
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        if (!m_handle || tjDecompressHeader3(m_handle, bytes(), m_data.size(), &width, &height,
                                             &subsampling, &colourspace) != 0)
            return;
        // The program turns the view for a sideways picture before choosing; the
        // benchmark pictures are upright.
        m_size = jpeg::coveringScale(QSize(width, height), fit).applied(QSize(width, height));
        m_buffer.resize(qsizetype(m_size.width()) * m_size.height() * 4);
    }
    ~TurboJpegAnchor() override { tjDestroy(m_handle); }
    TurboJpegAnchor(const TurboJpegAnchor &) = delete;
    TurboJpegAnchor &operator=(const TurboJpegAnchor &) = delete;

    const char *name() const override { return "libjpeg-turbo"; }
    QSize size() const override { return m_size; }
    bool ok() const override { return !m_buffer.isEmpty(); }
    double run() override
    {
        QElapsedTimer timer;
        timer.start();
        tjDecompress2(m_handle, bytes(), m_data.size(),
                      reinterpret_cast<unsigned char *>(m_buffer.data()), m_size.width(),
                      m_size.width() * 4, m_size.height(), TJPF_BGRX, 0);
        return ms(timer.nsecsElapsed());
    }

private:
    const unsigned char *bytes() const
    {
        return reinterpret_cast<const unsigned char *>(m_data.constData());
    }

    QByteArray m_data;
    tjhandle m_handle;
    QSize m_size;
    QByteArray m_buffer;
};

const uint8_t *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

// libwebp's own decode into a buffer made once.
class WebpAnchor : public Anchor {
public:
    explicit WebpAnchor(const QByteArray &data)
        : m_data(data)
    {
        int width = 0, height = 0;
        if (!WebPGetInfo(bytesOf(m_data), size_t(m_data.size()), &width, &height))
            return;
        m_size = QSize(width, height);
        m_buffer.resize(qsizetype(width) * height * 4);
    }
    const char *name() const override { return "libwebp"; }
    QSize size() const override { return m_size; }
    bool ok() const override { return !m_buffer.isEmpty(); }
    double run() override
    {
        QElapsedTimer timer;
        timer.start();
        WebPDecodeBGRAInto(bytesOf(m_data), size_t(m_data.size()),
                           reinterpret_cast<uint8_t *>(m_buffer.data()), size_t(m_buffer.size()),
                           m_size.width() * 4);
        return ms(timer.nsecsElapsed());
    }

private:
    QByteArray m_data;
    QSize m_size;
    QByteArray m_buffer;
};

// libheif's own decode of the primary image to interleaved RGBA, its tiles on as many
// threads as the program gives it, with the decoder the program asks for (libaom for
// AV1).
class HeifAnchor : public Anchor {
public:
    explicit HeifAnchor(const QByteArray &data)
        : m_data(data)
    {
        heif_init(nullptr);
        m_ok = decode(&m_size);
    }
    ~HeifAnchor() override { heif_deinit(); }
    HeifAnchor(const HeifAnchor &) = delete;
    HeifAnchor &operator=(const HeifAnchor &) = delete;

    const char *name() const override { return "libheif"; }
    QSize size() const override { return m_size; }
    bool ok() const override { return m_ok; }
    double run() override
    {
        QElapsedTimer timer;
        timer.start();
        decode(nullptr);
        return ms(timer.nsecsElapsed());
    }

private:
    bool decode(QSize *size) const
    {
        heif_context *context = heif_context_alloc();
        heif_context_set_max_decoding_threads(context, QThread::idealThreadCount());
        heif_image_handle *handle = nullptr;
        heif_image *image = nullptr;
        heif_decoding_options *options = heif_decoding_options_alloc();
        options->decoder_id = "aom";
        const bool ok =
            heif_context_read_from_memory_without_copy(context, m_data.constData(),
                                                       size_t(m_data.size()), nullptr)
                    .code == heif_error_Ok &&
            heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
            heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                              options)
                    .code == heif_error_Ok;
        heif_decoding_options_free(options);
        if (ok && size)
            *size = QSize(heif_image_get_width(image, heif_channel_interleaved),
                          heif_image_get_height(image, heif_channel_interleaved));
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
        return ok;
    }

    QByteArray m_data;
    QSize m_size;
    bool m_ok = false;
};

// libjxl's own decode into a buffer made once, on its resizable thread runner with the
// threads it suggests, at most the machine's.
class JxlAnchor : public Anchor {
public:
    explicit JxlAnchor(const QByteArray &data)
        : m_data(data)
        , m_runner(JxlResizableParallelRunnerCreate(nullptr))
    {
        m_ok = decode(true);
    }
    ~JxlAnchor() override { JxlResizableParallelRunnerDestroy(m_runner); }
    JxlAnchor(const JxlAnchor &) = delete;
    JxlAnchor &operator=(const JxlAnchor &) = delete;

    const char *name() const override { return "libjxl"; }
    QSize size() const override { return m_size; }
    bool ok() const override { return m_ok; }
    double run() override
    {
        QElapsedTimer timer;
        timer.start();
        decode(false);
        return ms(timer.nsecsElapsed());
    }

private:
    bool decode(bool first)
    {
        JxlDecoder *decoder = JxlDecoderCreate(nullptr);
        JxlDecoderSetParallelRunner(decoder, JxlResizableParallelRunner, m_runner);
        JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
        JxlDecoderSetInput(decoder, bytesOf(m_data), size_t(m_data.size()));
        JxlDecoderCloseInput(decoder);
        const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        bool ok = false;
        for (bool going = true; going;) {
            switch (JxlDecoderProcessInput(decoder)) {
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo info{};
                JxlDecoderGetBasicInfo(decoder, &info);
                JxlResizableParallelRunnerSetThreads(
                    m_runner, std::min<size_t>(
                                  JxlResizableParallelRunnerSuggestThreads(info.xsize, info.ysize),
                                  size_t(QThread::idealThreadCount())));
                if (first) {
                    m_size = QSize(int(info.xsize), int(info.ysize));
                    m_buffer.resize(qsizetype(info.xsize) * info.ysize * 4);
                }
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                JxlDecoderSetImageOutBuffer(decoder, &format, m_buffer.data(),
                                            size_t(m_buffer.size()));
                break;
            case JXL_DEC_FULL_IMAGE:
                ok = true;
                going = false;
                break;
            default:
                going = false;
            }
        }
        JxlDecoderDestroy(decoder);
        return ok;
    }

    QByteArray m_data;
    void *m_runner;
    QSize m_size;
    QByteArray m_buffer;
    bool m_ok = false;
};

// Qt's own reader of the bytes in memory, for the formats the program reads through it
// (PNG, TIFF; SVG rendered at the size the program renders it at).
class QtAnchor : public Anchor {
public:
    QtAnchor(const QByteArray &data, const QByteArray &format, QSize fit)
        : m_data(data)
        , m_format(format)
    {
        QBuffer buffer(&m_data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, m_format);
        m_size = reader.size();
        if (m_format == "svg" && fit.isValid())
            m_size = fittedSize(m_size, fit);
    }
    const char *name() const override { return m_format == "svg" ? "Qt SVG" : "Qt's reader"; }
    QSize size() const override { return m_size; }
    bool ok() const override { return m_size.isValid(); }
    double run() override
    {
        QElapsedTimer timer;
        timer.start();
        QBuffer buffer(&m_data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, m_format);
        if (m_format == "svg")
            reader.setScaledSize(m_size);
        const QImage image = reader.read();
        return ms(timer.nsecsElapsed());
    }

private:
    QByteArray m_data;
    QByteArray m_format;
    QSize m_size;
};

// The anchor for a file's format, by its content.
std::unique_ptr<Anchor> anchorFor(const QByteArray &data, QSize fit)
{
    std::unique_ptr<Anchor> anchor;
    if (jpeg::looksLikeJpeg(data))
        anchor = std::make_unique<TurboJpegAnchor>(data, fit);
    else if (qtreader::looksLikeWebp(data))
        anchor = std::make_unique<WebpAnchor>(data);
    else if (heif::looksLikeHeif(data))
        anchor = std::make_unique<HeifAnchor>(data);
    else if (jxl::looksLikeJxl(data))
        anchor = std::make_unique<JxlAnchor>(data);
    else if (qtreader::looksLikePng(data))
        anchor = std::make_unique<QtAnchor>(data, "png", fit);
    else if (qtreader::looksLikeTiff(data))
        anchor = std::make_unique<QtAnchor>(data, "tiff", fit);
    else if (svg::looksLikeSvg(data))
        anchor = std::make_unique<QtAnchor>(data, "svg", fit);
    if (anchor && !anchor->ok())
        anchor.reset();
    return anchor;
}

double median(const QList<double> &values)
{
    return percentile(values, 0.5);
}

int decode(const QString &file, QSize fit)
{
    constexpr int runs = 15;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    const std::unique_ptr<Anchor> library = anchorFor(source.readAll(), fit);
    // The machine's speed drifts (shared cores): the two decodes take turns, each
    // going first every other round, so both see the same machine.
    QList<double> ours, theirs;
    QSize natural;
    for (int i = 0; i < runs; ++i) {
        if (library && i % 2 == 1)
            theirs.append(library->run());
        QElapsedTimer timer;
        timer.start();
        const DecodedPicture picture = decodePicture(file, fit);
        ours.append(ms(timer.nsecsElapsed()));
        if (!picture.ok()) {
            std::fprintf(stderr, "cannot decode %s: %s\n", qPrintable(file),
                         qPrintable(picture.error));
            return 1;
        }
        if (library && i % 2 == 0)
            theirs.append(library->run());
        natural = picture.naturalSize;
        std::printf("vantaloop run %d: %.1f ms (%dx%d shown)", i + 1, ours.last(),
                    picture.image.width(), picture.image.height());
        if (library)
            std::printf("; %s at %dx%d: %.1f ms", library->name(), library->size().width(),
                        library->size().height(), theirs.last());
        std::printf("\n");
    }
    // Qt's own reader on the same file, as it would be used without our path.
    double qtBest = 1e300;
    bool qtReads = true;
    for (int i = 0; i < 3 && qtReads; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(file);
        if (fit.isValid())
            reader.setScaledSize(reader.size().scaled(fit, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        const double t = ms(timer.nsecsElapsed());
        // A format Qt has no reader for (HEIF, JPEG XL here) fails at once: no figure.
        qtReads = !image.isNull();
        std::printf("qt run %d: %.1f ms\n", i + 1, t);
        qtBest = std::min(qtBest, t);
    }
    const double megapixels = double(natural.width()) * natural.height() / 1e6;
    if (qtReads)
        std::printf("qt QImageReader: %.1f MP/s (best %.1f ms)\n", megapixels / (qtBest / 1000),
                    qtBest);
    else
        std::printf("qt QImageReader: cannot read this file\n");
    const QString fitted =
        fit.isValid() ? QStringLiteral(", fitted into %1x%2").arg(fit.width()).arg(fit.height())
                      : QString();
    if (library) {
        std::printf("%s alone: %.1f MP/s (median of %d: %.1f ms, decoding at %dx%d)\n",
                    library->name(), megapixels / (median(theirs) / 1000), runs, median(theirs),
                    library->size().width(), library->size().height());
    }
    std::printf("vantaloop decode: %.1f MP/s (median of %d: %.1f ms, %.1f MP%s)%s\n",
                megapixels / (median(ours) / 1000), runs, median(ours), megapixels,
                qPrintable(fitted),
                library ? qPrintable(QStringLiteral(" = %1 x %2's speed")
                                         .arg(median(theirs) / median(ours), 0, 'f', 2)
                                         .arg(QLatin1String(library->name())))
                        : "");
    return 0;
}

// What the image window keeps of a picture at Auto Zise, centred on a screen of this
// size at the origin.
KeptPart centredOn(QSize screen)
{
    const QRect area(QPoint(0, 0), screen);
    return [area](QSize whole) {
        return shownPart(whole, 1, ShownPlace::on(area, platform::ScreenPlace::Center));
    };
}

// The part a screen shows against the whole decode, in turns, and the memory the part
// takes against the screen's own pixels.
int autoZise(const QString &file, QSize screen)
{
    constexpr int runs = 15;
    QList<double> parts, wholes;
    qint64 partBytes = 0;
    for (int i = 0; i < runs; ++i) {
        for (bool part : {i % 2 == 0, i % 2 != 0}) {
            QElapsedTimer timer;
            timer.start();
            const DecodedPicture picture =
                part ? decodePicture(file, {}, 1, {}, centredOn(screen)) : decodePicture(file);
            const double t = ms(timer.nsecsElapsed());
            if (!picture.ok()) {
                std::fprintf(stderr, "cannot decode %s: %s\n", qPrintable(file),
                             qPrintable(picture.error));
                return 1;
            }
            (part ? parts : wholes).append(t);
            if (part)
                partBytes = picture.image.sizeInBytes();
            std::printf("run %d, %s: %.1f ms (%dx%d)\n", i + 1, part ? "part" : "whole", t,
                        picture.image.width(), picture.image.height());
        }
    }
    const qint64 screenBytes = qint64(screen.width()) * screen.height() * 4;
    std::printf("auto zise on %dx%d: part %.1f ms, whole %.1f ms (medians of %d) = %.2f x a "
                "whole decode; the part takes %.1f MB = %.2f x the screen's pixels\n",
                screen.width(), screen.height(), median(parts), median(wholes), runs,
                median(parts) / median(wholes), double(partBytes) / 1e6,
                double(partBytes) / double(screenBytes));
    return 0;
}

// The decoding helpers against decodePicture in this process, in turns (each going first
// every other round, as the machine's speed drifts): the whole picture, fitted into a
// 1920 x 1080 screen, and the part such a screen shows at its own size; medians of 15.
// Then a decode stopped as soon as it started, and the next picture at once, against the
// next picture on a helper that is waiting.
int helpers(const QString &file)
{
    constexpr int runs = 15;
    sandbox::DecoderHelpers helpers(QStringLiteral(VANTALOOP_DECODE_TOOL));
    const QRect screen(0, 0, 1920, 1080);
    const ShownPlace centred = ShownPlace::on(screen, platform::ScreenPlace::Center);
    struct Case {
        const char *name;
        QSize fit;
        std::optional<ShownPlace> shown;
    };
    const Case cases[] = {{"whole", {}, {}},
                          {"fitted into 1920x1080", screen.size(), {}},
                          {"part a 1920x1080 screen shows", {}, centred}};
    const auto here = DecodingPool::inProcessDecode();
    for (const Case &c : cases) {
        QList<double> ours, theirs;
        // The first picture starts the helper: not counted.
        (void)helpers.decode(file, c.fit, 1, {}, c.shown);
        for (int i = 0; i < runs; ++i) {
            for (const bool inHelper : {i % 2 == 0, i % 2 != 0}) {
                QElapsedTimer timer;
                timer.start();
                const DecodedPicture picture = inHelper
                                                   ? helpers.decode(file, c.fit, 1, {}, c.shown)
                                                   : here(file, c.fit, 1, {}, c.shown);
                const double t = ms(timer.nsecsElapsed());
                if (!picture.ok()) {
                    std::fprintf(stderr, "cannot decode %s: %s\n", qPrintable(file),
                                 qPrintable(picture.error));
                    return 1;
                }
                (inHelper ? ours : theirs).append(t);
            }
            std::printf("%s run %d: helper %.1f ms, in process %.1f ms\n", c.name, i + 1,
                        ours.last(), theirs.last());
        }
        std::printf("helpers, %s: %.1f ms against %.1f ms in process (medians of %d) = %.3f x, "
                    "%+.2f ms\n",
                    c.name, median(ours), median(theirs), runs, median(ours) / median(theirs),
                    median(ours) - median(theirs));
    }
    QList<double> afterStop, waiting;
    for (int i = 0; i < 5; ++i) {
        std::stop_source stop;
        stop.request_stop();
        // Asked for and stepped past at once: the helper is ended and replaced.
        (void)helpers.decode(file, screen.size(), 1, stop.get_token(), {});
        // Stepped past while it decodes.
        std::stop_source running;
        {
            const std::jthread stopper([&running] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                running.request_stop();
            });
            (void)helpers.decode(file, screen.size(), 1, running.get_token(), {});
        }
        QElapsedTimer timer;
        timer.start();
        (void)helpers.decode(file, screen.size(), 1, {}, {});
        afterStop.append(ms(timer.nsecsElapsed()));
        timer.start();
        (void)helpers.decode(file, screen.size(), 1, {}, {});
        waiting.append(ms(timer.nsecsElapsed()));
        std::printf("stop run %d: next picture %.1f ms after a stop, %.1f ms on a waiting "
                    "helper\n",
                    i + 1, afterStop.last(), waiting.last());
    }
    std::printf("helpers, the next picture after a stop: %.1f ms against %.1f ms (medians of 5)\n",
                median(afterStop), median(waiting));
    return 0;
}

QStringList picturesIn(const QString &dir)
{
    QStringList paths;
    const QDir folder(dir);
    for (const QString &name :
         folder.entryList({"*.jpg", "*.jpeg", "*.bmp", "*.gif", "*.pcx", "*.xbm", "*.png", "*.webp",
                           "*.tif", "*.tiff", "*.svg", "*.heic", "*.avif", "*.jxl"},
                          QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths.append(folder.filePath(name));
    return paths;
}

// Steps through every picture once and times each step until the picture is on
// screen, waiting after each as a viewer would, so decoding ahead has its chance.
QList<double> stepTimes(const QStringList &paths, int viewSize, bool ahead, qint64 *maxCached,
                        qint64 *limit)
{
    BenchSession bench;
    SlideListModel &list = bench.session.slideList();
    PlaybackController &playback = bench.session.playback();
    ImageWindow window(&bench.session.decoding());
    window.setViewSize(viewSize);
    window.viewer()->loader().setDecodeAhead(ahead);
    playback.setDisplay(&window);
    list.addPaths(paths);
    *limit = window.viewer()->loader().pool()->cacheLimit();
    QList<double> times;
    bool loaded = false;
    QObject::connect(window.viewer(), &ImageViewer::pictureLoaded, [&loaded] { loaded = true; });
    for (int i = 0; i < paths.size(); ++i) {
        loaded = false;
        QElapsedTimer timer;
        timer.start();
        playback.stepNext();
        while (!loaded)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        times.append(ms(timer.nsecsElapsed()));
        window.viewer()->loader().pool()->waitForIdle();
        *maxCached = std::max(*maxCached, window.viewer()->loader().pool()->cachedBytes());
    }
    return times;
}

int step(const QString &dir, const QString &view)
{
    const QStringList paths = picturesIn(dir);
    if (paths.size() < 2) {
        std::fprintf(stderr, "%s holds fewer than two pictures\n", qPrintable(dir));
        return 1;
    }
    int viewSize = 0;
    for (int code = 1; code < presentation::ViewSizeCount; ++code) {
        const QSize size = presentation::fixedViewSize(code);
        if (view == QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
            viewSize = code;
    }
    std::printf("%lld pictures, view %s\n", qlonglong(paths.size()),
                viewSize ? qPrintable(view) : "Auto Zise");
    double aheadMedian = 0, aheadP95 = 0;
    for (bool ahead : {false, true}) {
        qint64 maxCached = 0, limit = 0;
        const QList<double> times = stepTimes(paths, viewSize, ahead, &maxCached, &limit);
        const double median = percentile(times, 0.5);
        const double p95 = percentile(times, 0.95);
        std::printf("decode ahead %s: median %.1f ms, 95th percentile %.1f ms; cache at most "
                    "%.0f MiB of %.0f MiB\n",
                    ahead ? "on" : "off", median, p95, double(maxCached) / (1 << 20),
                    double(limit) / (1 << 20));
        if (ahead) {
            aheadMedian = median;
            aheadP95 = p95;
        }
    }

    // The show's pace: 50 ticks at 200 ms must take 10 s whatever decoding costs.
    BenchSession bench;
    SlideListModel &list = bench.session.slideList();
    PlaybackController &playback = bench.session.playback();
    ImageWindow window(&bench.session.decoding());
    window.setViewSize(viewSize);
    playback.setDisplay(&window);
    list.addPaths(paths);
    playback.setShowInterval(200);
    int ticks = 0;
    QElapsedTimer timer;
    QObject::connect(&playback, &PlaybackController::currentIndexChanged, [&] {
        if (ticks++ == 0)
            timer.start();
    });
    playback.playForward();
    while (ticks <= 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsed = ms(timer.nsecsElapsed());
    playback.stopPlay();
    window.viewer()->loader().pool()->waitForIdle();
    std::printf("50 ticks at 200 ms: %.1f ms (drift %+.2f %%)\n", elapsed,
                (elapsed - 10000.0) / 100.0);
    std::printf("step to a slide decoded ahead: median %.1f ms, 95th percentile %.1f ms\n",
                aheadMedian, aheadP95);
    return 0;
}

// One burst: the first picture on screen with its neighbours decoded ahead, as when
// the user has looked at it a while, then ten steps 30 ms apart. Returns the time
// from the last step to its picture on screen, in ms.
double burstOnce(const QStringList &paths, int steps)
{
    BenchSession bench;
    SlideListModel &list = bench.session.slideList();
    PlaybackController &playback = bench.session.playback();
    ImageWindow window(&bench.session.decoding());
    window.setViewSize(presentation::AutoSize);
    playback.setDisplay(&window);
    list.addPaths(paths);
    PictureLoader &loader = window.viewer()->loader();

    bool loaded = false;
    QObject::connect(window.viewer(), &ImageViewer::pictureLoaded, [&loaded] { loaded = true; });
    playback.stepNext();
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    loader.pool()->waitForIdle();

    const QString &last = paths.at(steps);
    int stepped = 0;
    QElapsedTimer sinceLast;
    double elapsed = -1;
    QObject::connect(window.viewer(), &ImageViewer::pictureLoaded, [&] {
        if (stepped == steps && window.viewer()->picturePath() == last)
            elapsed = ms(sinceLast.nsecsElapsed());
    });
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++stepped == steps) {
            timer.stop();
            sinceLast.start();
        }
        playback.stepNext();
    });
    timer.start();
    while (elapsed < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    loader.pool()->waitForIdle();
    return elapsed;
}

int burst(const QString &dir)
{
    constexpr int steps = 10;
    constexpr int runs = 5;
    const QStringList paths = picturesIn(dir);
    // Distinct pictures for every step, and one more for the slide before the first.
    if (paths.size() < steps + 2) {
        std::fprintf(stderr, "%s holds fewer than %d pictures\n", qPrintable(dir), steps + 2);
        return 1;
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("%d steps 30 ms apart through %lld pictures, Auto Zise on a %dx%d screen, "
                "decoding ahead on\n",
                steps, qlonglong(paths.size()), screen.width(), screen.height());
    // Against one decode of the part the screen shows, as each step decodes, and of the
    // whole picture, as each step decoded before only the part was.
    QList<double> ratios, wholeRatios;
    for (int run = 1; run <= runs; ++run) {
        const double last = burstOnce(paths, steps);
        double decode[2] = {};
        for (bool whole : {false, true}) {
            QElapsedTimer timer;
            timer.start();
            const DecodedPicture picture =
                whole ? decodePicture(paths.at(steps))
                      : decodePicture(paths.at(steps), {}, 1, {}, centredOn(screen));
            decode[whole] = ms(timer.nsecsElapsed());
            if (!picture.ok()) {
                std::fprintf(stderr, "cannot decode %s: %s\n", qPrintable(paths.at(steps)),
                             qPrintable(picture.error));
                return 1;
            }
        }
        ratios.append(last / decode[0]);
        wholeRatios.append(last / decode[1]);
        std::printf("run %d: last step to its picture on screen %.1f ms; one decode of the "
                    "part shown %.1f ms, %.2f x; of the whole %.1f ms, %.2f x\n",
                    run, last, decode[0], last / decode[0], decode[1], last / decode[1]);
    }
    std::printf("burst: last step to screen / one decode of the part shown: median %.2f x, "
                "worst %.2f x; / one whole decode: median %.2f x, worst %.2f x (of %d runs)\n",
                percentile(ratios, 0.5), percentile(ratios, 1), percentile(wholeRatios, 0.5),
                percentile(wholeRatios, 1), runs);
    return 0;
}

// A plain listing of a tree, as find does: names only, no sorting, no filtering.
// With attributes, each file's hidden and system attributes are read too, by the same
// call Vantaloop makes, and nothing else.
qint64 listTree(const QByteArray &path, bool attributes = false)
{
    qint64 files = 0;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR) {
            files += listTree(path + '/' + entry->d_name, attributes);
        } else {
            ++files;
            if (attributes)
                (void)platform::storedDosAttributesAt(::dirfd(dir), entry->d_name,
                                                      (path + '/' + entry->d_name).constData());
        }
    }
    ::closedir(dir);
    return files;
}

// Every file of a tree, by full path (not timed).
void collectTree(const QByteArray &path, QList<QByteArray> &files)
{
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR)
            collectTree(path + '/' + entry->d_name, files);
        else
            files.append(path + '/' + entry->d_name);
    }
    ::closedir(dir);
}

// The file tools over a tree of .jpg files (make-tree), each beside a plain loop of the
// same system calls over the same files: rename, and chmod with setxattr.
int fileTools(const QString &relative)
{
    const QString dir = QDir(relative).absolutePath();
    QList<QByteArray> files;
    collectTree(QFile::encodeName(dir), files);
    SilentPrompts prompts;
    QElapsedTimer timer;

    timer.start();
    for (const QByteArray &file : std::as_const(files))
        ::rename(file.constData(), (file.chopped(3) + "jpeg").constData());
    const double plainRename = ms(timer.nsecsElapsed());
    timer.restart();
    const platform::Failures renameFailures = tools::applyExtension(
        dir, {QStringLiteral("jpeg"), QStringLiteral("jpg")}, true, {}, &prompts);
    const double toolRename = ms(timer.nsecsElapsed());
    std::printf("plain rename loop: %lld files in %.1f ms\n", qlonglong(files.size()), plainRename);
    std::printf("change extension, recursive: %.1f ms (%lld failures)\n", toolRename,
                qlonglong(renameFailures.size()));

    const QByteArray value = "0x20";
    timer.restart();
    for (const QByteArray &file : std::as_const(files)) {
        ::chmod(file.constData(), 0644);
        ::setxattr(file.constData(), "user.DOSATTRIB", value.constData(), size_t(value.size()), 0);
    }
    const double plainAttributes = ms(timer.nsecsElapsed());
    tools::AttributeInputs archive;
    archive.clickBox(3, true);
    archive.editExtension(QStringLiteral("jpg"));
    archive.clickRecursive(true);
    timer.restart();
    const platform::Failures attributeFailures = tools::applyAttributes(dir, archive, {});
    const double toolAttributes = ms(timer.nsecsElapsed());
    std::printf("plain chmod and setxattr loop: %.1f ms\n", plainAttributes);
    std::printf("change attributes, recursive: %.1f ms (%lld failures)\n", toolAttributes,
                qlonglong(attributeFailures.size()));
    std::printf("change extension / plain loop: %.2f; change attributes / plain loop: %.2f\n",
                toolRename / plainRename, toolAttributes / plainAttributes);
    return 0;
}

int walk(const QString &dir)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 listed = listTree(QFile::encodeName(dir));
    const double listing = ms(timer.nsecsElapsed());
    std::printf("plain listing: %lld files in %.1f ms\n", qlonglong(listed), listing);
    timer.restart();
    listTree(QFile::encodeName(dir), true);
    const double withAttributes = ms(timer.nsecsElapsed());
    std::printf("plain listing reading each file's hidden and system attributes (one thread): "
                "%.1f ms = %.2f x the listing\n",
                withAttributes, withAttributes / listing);

    BenchSession bench;
    SetupController &setup = bench.session.setup();
    FileSource &source = bench.session.fileSource();
    source.browser().openFolder(dir);
    timer.restart();
    const FileSource::Gathered gathered = source.gather(true, {});
    const double gathering = ms(timer.nsecsElapsed());
    const int added = setup.addFiles(gathered.paths, gathered.skipped);
    const double adding = ms(timer.nsecsElapsed());
    std::printf("recursive Add: %d files in %.1f ms (the walk %.1f ms, the sorted insertion "
                "%.1f ms)\n",
                added, adding, gathering, adding - gathering);

    // Where the time goes: the same walk, on the same threads, with the names alone and
    // no hidden or system attribute read per file.
    qsizetype names = 0;
    timer.restart();
    walkFolders(
        dir,
        [&names](const QString &, const platform::FolderListing &listing) {
            names += listing.files.size();
        },
        platform::listFolderNames);
    const double namesOnly = ms(timer.nsecsElapsed());
    std::printf("the same walk reading names only: %lld files in %.1f ms = %.2f x the listing; "
                "with the sorted insertion %.2f x\n",
                qlonglong(names), namesOnly, namesOnly / listing,
                (namesOnly + adding - gathering) / listing);
    std::printf("recursive Add / plain listing: %.2f\n", adding / listing);
    return 0;
}

int makeTree(const QString &dir, int folders, int files)
{
    QDir root(dir);
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("album %1/part %2").arg(f / 10).arg(f % 10);
        root.mkpath(folder);
        for (int i = f; i < files; i += folders) {
            QFile file(root.filePath(QStringLiteral("%1/Photo %2.jpg").arg(folder).arg(i)));
            file.open(QIODevice::WriteOnly);
        }
    }
    std::printf("made %d files in %d folders under %s\n", files, folders, qPrintable(dir));
    return 0;
}

int listFile(int n)
{
    QStringList paths;
    QRandomGenerator random(7);
    for (int i = 0; i < n; ++i)
        paths.append(QStringLiteral("/home/user/Pictures/Holiday %1/IMG_%2.JPG")
                         .arg(random.bounded(200))
                         .arg(random.bounded(1000000), 7, 10, QLatin1Char('0')));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.vvv"));

    QElapsedTimer timer;
    timer.start();
    listfile::write(file, paths);
    std::printf("save %d paths: %.1f ms\n", n, ms(timer.nsecsElapsed()));

    SlideListModel list;
    timer.restart();
    list.replaceAll(listfile::read(file).entries);
    const double load = ms(timer.nsecsElapsed());
    std::printf("load %d paths into the sorted list: %.1f ms\n", list.count(), load);

    QStringList copy = paths;
    timer.restart();
    std::sort(copy.begin(), copy.end(), SlideListModel::lessThan);
    const double sort = ms(timer.nsecsElapsed());
    std::printf("case-insensitive sort of the same strings: %.1f ms\n", sort);
    std::printf("load / sort: %.2f\n", load / sort);
    return 0;
}

// One frame of a transition composed into a frame the size of the show, as the image
// window paints it, beside a plain copy of a picture of the same size into the same
// frame: what painting a slide costs without a transition.
int transition(QSize size)
{
    constexpr int frames = 240;
    const auto picture = [size](int seed) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb((x * seed) & 255, (y * 3 + seed) & 255, ((x ^ y) + seed) & 255);
        }
        return image;
    };
    const QRect place(QPoint(0, 0), size);
    const TransitionScene scene{picture(1), place, picture(7), place};
    QImage frame(size, QImage::Format_RGB32);
    const auto perFrame = [&](const std::function<void(QPainter &, qreal)> &paint) {
        QList<double> times;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer timer;
            timer.start();
            {
                QPainter painter(&frame);
                paint(painter, qreal(i) / frames);
            }
            times.append(ms(timer.nsecsElapsed()));
        }
        return percentile(times, 0.5);
    };
    const double copy =
        perFrame([&](QPainter &painter, qreal) { painter.drawImage(0, 0, scene.to); });
    std::printf("transition frames of %dx%d, median of %d each\n", size.width(), size.height(),
                frames);
    std::printf("plain copy of a picture: %.2f ms\n", copy);
    for (const TransitionStyle style :
         {TransitionStyle::Crossfade, TransitionStyle::ThroughBlack}) {
        const double each = perFrame([&](QPainter &painter, qreal progress) {
            paintTransitionFrame(painter, style, progress, scene);
        });
        std::printf("%s: %.2f ms a frame, %.2f x a plain copy\n", qPrintable(transitionName(style)),
                    each, each / copy);
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: vantaloop-bench decode FILE [--size WxH | --auto-zise WxH]\n"
                         "       vantaloop-bench step DIR [--view WxH|auto]\n"
                         "       vantaloop-bench burst DIR\n"
                         "       vantaloop-bench helpers FILE\n"
                         "       vantaloop-bench walk DIR\n"
                         "       vantaloop-bench make-tree DIR FOLDERS FILES\n"
                         "       vantaloop-bench listfile N\n"
                         "       vantaloop-bench tools DIR\n"
                         "       vantaloop-bench transition [--size WxH]\n");
    return 2;
}

// The offscreen platform warns about every raise of the image window; results only.
void quietWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // One screen of the size most desktops have, for the windows' placement.
    QTemporaryDir screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile config(screens.filePath(QStringLiteral("screens.json")));
        if (!config.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(config.fileName()));
            return 1;
        }
        config.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,
                "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    qInstallMessageHandler(quietWarnings);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    const QString option =
        args.value(2) == QLatin1String("--size") || args.value(2) == QLatin1String("--view")
            ? args.value(3)
            : QString();
    if (command == QLatin1String("decode") && args.value(2) == QLatin1String("--auto-zise"))
        return autoZise(args[1], parseSize(args.value(3)));
    if (command == QLatin1String("decode") && args.size() >= 2)
        return decode(args[1], parseSize(option));
    if (command == QLatin1String("step") && args.size() >= 2)
        return step(args[1], option);
    if (command == QLatin1String("burst") && args.size() == 2)
        return burst(args[1]);
    if (command == QLatin1String("helpers") && args.size() == 2)
        return helpers(args[1]);
    if (command == QLatin1String("walk") && args.size() == 2)
        return walk(args[1]);
    if (command == QLatin1String("make-tree") && args.size() == 4)
        return makeTree(args[1], args[2].toInt(), args[3].toInt());
    if (command == QLatin1String("listfile") && args.size() == 2)
        return listFile(args[1].toInt());
    if (command == QLatin1String("tools") && args.size() == 2)
        return fileTools(args[1]);
    if (command == QLatin1String("transition")) {
        const QString size = args.value(1) == QLatin1String("--size") ? args.value(2) : QString();
        return transition(size.isEmpty() ? QSize(1920, 1080) : parseSize(size));
    }
    return usage();
}
