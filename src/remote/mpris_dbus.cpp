// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/mpris_dbus.h"

#include "remote/media_remote.h"
#include "remote/remote_control.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>

namespace vantaloop {

// The object path is the one MPRIS prescribes.
const QString MprisService::ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
// The bus name tried first; a second running copy adds an instance suffix to it (see the
// constructor).
const QString MprisService::BaseName = QStringLiteral("org.mpris.MediaPlayer2.vantaloop");

namespace {

const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString ShowInterface = QStringLiteral("org.vantaloop.Show");

// Stopped falls through to the final return.
QString statusName(RemoteControl::Status status)
{
    switch (status) {
    case RemoteControl::Status::Playing:
        return QStringLiteral("Playing");
    case RemoteControl::Status::Paused:
        return QStringLiteral("Paused");
    case RemoteControl::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap metadataOf(const RemoteControl::Slide &slide)
{
    QVariantMap metadata;
    // The slide count goes in a key of the program's own: MPRIS has none for it.
    metadata.insert(QStringLiteral("vantaloop:slideCount"), slide.count);
    // With no slide, a number below 1, the track id is MPRIS's NoTrack path and only the slide
    // count is sent, with no title or art.
    if (slide.number < 1) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(
                            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return metadata;
    }
    // The track id comes from the slide number, for example slide 3 gives
    // /org/vantaloop/Vantaloop/Slide/3.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(
                        QStringLiteral("/org/vantaloop/Vantaloop/Slide/%1").arg(slide.number))));
    // The title is the bare file name. The art URL is a fully encoded file URL, so a space in the
    // path becomes %20.
    metadata.insert(QStringLiteral("xesam:title"), QFileInfo(slide.path).fileName());
    metadata.insert(QStringLiteral("mpris:artUrl"),
                    QUrl::fromLocalFile(slide.path).toString(QUrl::FullyEncoded));
    metadata.insert(QStringLiteral("xesam:trackNumber"), slide.number);
    return metadata;
}

// The show's choices in effect, as ShowAdaptor gives them.
QVariantMap showPropertiesOf(const ShowChoices &choices)
{
    // The keys and values match ShowAdaptor's properties, so a PropertiesChanged signal built from
    // this map agrees with what a later read returns.
    return {{QStringLiteral("Shuffle"), choices.shuffle},
            {QStringLiteral("AtEnd"), atEndName(choices.atEnd)},
            {QStringLiteral("Captions"), choices.captions},
            {QStringLiteral("Transition"), transitionName(choices.transition)},
            {QStringLiteral("TransitionTime"), choices.transitionMs / 1000.0},
            {QStringLiteral("Screen"), choices.screen},
            {QStringLiteral("Watch"), choices.watch}};
}

// The object on the bus; its adaptors are the interfaces. It answers errors for them.
class MprisObject : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    using QObject::QObject;
    // An error reply is sent only while a D-Bus call is being handled; called directly from C++,
    // this does nothing.
    void refuse(const QString &error, const QString &text)
    {
        if (calledFromDBus())
            sendErrorReply(error, text);
    }
};

// Every property reads a constant. The player can be quit and raised, and it has no track list.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ yes)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)

public:
    MprisRoot(RemoteControl *remote, MprisObject *object)
        : QDBusAbstractAdaptor(object)
        , m_remote(remote)
    {
    }
    static bool yes() { return true; }
    static bool no() { return false; }
    static QString identity() { return QStringLiteral("Vantaloop"); }
    static QString desktopEntry() { return QStringLiteral("org.vantaloop.vantaloop"); }
    static QStringList uriSchemes() { return {QStringLiteral("file")}; }
    // What the desktop file says the program opens.
    static QStringList mimeTypes()
    {
        return {QStringLiteral("application/x-vantaloop-slide-list"),
                QStringLiteral("image/jpeg"),
                QStringLiteral("image/gif"),
                QStringLiteral("image/bmp"),
                QStringLiteral("image/x-bmp"),
                QStringLiteral("image/x-pcx"),
                QStringLiteral("image/vnd.zbrush.pcx"),
                QStringLiteral("image/x-xbitmap"),
                QStringLiteral("image/png"),
                QStringLiteral("image/apng"),
                QStringLiteral("image/webp"),
                QStringLiteral("image/tiff"),
                QStringLiteral("image/svg+xml"),
                QStringLiteral("image/svg+xml-compressed"),
                QStringLiteral("image/heic"),
                QStringLiteral("image/heif"),
                QStringLiteral("image/avif"),
                QStringLiteral("image/jxl"),
                QStringLiteral("image/x-canon-cr2"),
                QStringLiteral("image/x-canon-cr3"),
                QStringLiteral("image/x-nikon-nef"),
                QStringLiteral("image/x-nikon-nrw"),
                QStringLiteral("image/x-sony-arw"),
                QStringLiteral("image/x-sony-sr2"),
                QStringLiteral("image/x-adobe-dng"),
                QStringLiteral("image/x-fuji-raf"),
                QStringLiteral("image/x-olympus-orf"),
                QStringLiteral("image/x-panasonic-rw2"),
                QStringLiteral("image/x-pentax-pef"),
                QStringLiteral("image/x-samsung-srw"),
                QStringLiteral("image/x-hasselblad-3fr")};
    }

public slots:
    // Both may ask the user (the save question, the exit question): the caller has its
    // answer at once, and the question comes after.
    void Raise()
    {
        // The queued call returns to the D-Bus caller first; the remote's own handling runs later
        // from the event loop.
        QMetaObject::invokeMethod(m_remote, &RemoteControl::raise, Qt::QueuedConnection);
    }
    void Quit() { QMetaObject::invokeMethod(m_remote, &RemoteControl::quit, Qt::QueuedConnection); }

private:
    RemoteControl *m_remote;
};

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one WRITE keepOne)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ one WRITE keepOne)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)

public:
    MprisPlayer(RemoteControl *remote, MprisObject *object)
        : QDBusAbstractAdaptor(object)
        , m_remote(remote)
        , m_object(object)
    {
    }
    // Properties are read from the remote each time they are asked for, so they always reflect the
    // current show.
    QString playbackStatus() const { return statusName(m_remote->status()); }
    QVariantMap metadata() const { return metadataOf(m_remote->slide()); }
    bool canControl() const { return m_remote->canControl(); }
    // A slide show has no pace but its own and no sound: the rate and the volume stay 1,
    // and a slide has no length to seek in.
    static double one() { return 1.0; }
    // Writes are accepted and dropped, so Rate and Volume read 1 again.
    static void keepOne(double /*value*/) {}
    static qlonglong position() { return 0; }
    static bool yes() { return true; }
    static bool no() { return false; }

public slots:
    void Next() { m_remote->next(); }
    void Previous() { m_remote->previous(); }
    void Pause() { m_remote->pause(); }
    void PlayPause() { m_remote->playPause(); }
    void Stop() { m_remote->stop(); }
    void Play() { m_remote->play(); }
    // Seeking and setting a position are accepted and do nothing.
    void Seek(qlonglong /*offset*/) {}
    void SetPosition(const QDBusObjectPath & /*track*/, qlonglong /*position*/) {}
    // Only file: URIs are opened; any other URI gets an InvalidArgs error reply. The path is
    // copied into the lambda, and the open call is queued so the D-Bus call has returned before it
    // runs.
    void OpenUri(const QString &uri)
    {
        const QUrl url(uri);
        if (!url.isLocalFile()) {
            m_object->refuse(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                             tr("Only local files can be opened: %1").arg(uri));
            return;
        }
        QMetaObject::invokeMethod(
            m_remote, [remote = m_remote, path = url.toLocalFile()] { remote->open({path}); },
            Qt::QueuedConnection);
    }

signals:
    void Seeked(qlonglong position);

private:
    RemoteControl *m_remote;
    MprisObject *m_object;
};

// The show's own choices in effect (Show Settings, or the command line's for this run),
// for a script to read: MPRIS has no names for them. The names and values are the
// command line's.
class ShowAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vantaloop.Show")
    Q_PROPERTY(bool Shuffle READ shuffle)
    Q_PROPERTY(QString AtEnd READ atEnd)
    Q_PROPERTY(bool Captions READ captions)
    Q_PROPERTY(QString Transition READ transition)
    Q_PROPERTY(double TransitionTime READ transitionTime)
    Q_PROPERTY(QString Screen READ screen)
    Q_PROPERTY(bool Watch READ watch)

public:
    ShowAdaptor(RemoteControl *remote, MprisObject *object)
        : QDBusAbstractAdaptor(object)
        , m_remote(remote)
    {
    }
    bool shuffle() const { return m_remote->choices().shuffle; }
    QString atEnd() const { return atEndName(m_remote->choices().atEnd); }
    bool captions() const { return m_remote->choices().captions; }
    QString transition() const { return transitionName(m_remote->choices().transition); }
    double transitionTime() const { return m_remote->choices().transitionMs / 1000.0; }
    QString screen() const { return m_remote->choices().screen; }
    bool watch() const { return m_remote->choices().watch; }

private:
    RemoteControl *m_remote;
};

} // namespace

// The order is: build the adaptors on one object, register that object, claim a bus name, then
// connect the change signals. On any failure the constructor returns early, leaving m_name empty
// and nothing registered.
MprisService::MprisService(RemoteControl *remote, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_remote(remote)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // The object is a child of the service and the adaptors are children of the object, so all of
    // them are deleted with the service.
    auto *object = new MprisObject(this);
    new MprisRoot(remote, object);
    new MprisPlayer(remote, object);
    new ShowAdaptor(remote, object);
    // ExportAdaptors publishes the three adaptors' properties and slots as interfaces at the
    // object path.
    if (!m_bus.registerObject(ObjectPath, object, QDBusConnection::ExportAdaptors))
        return;
    // A second program on the same bus takes a name of its own, as MPRIS asks.
    for (const QString &name :
         {BaseName,
          BaseName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        if (m_bus.registerService(name)) {
            m_name = name;
            break;
        }
    }
    // If neither name was granted, the object is taken off the bus again, so no service is left
    // half published.
    if (m_name.isEmpty()) {
        m_bus.unregisterObject(ObjectPath);
        return;
    }
    // Signals are connected only once a name is owned; each change becomes a PropertiesChanged
    // signal on the bus.
    connect(remote, &RemoteControl::statusChanged, this, [this](RemoteControl::Status status) {
        announce(PlayerInterface, {{QStringLiteral("PlaybackStatus"), statusName(status)}});
    });
    connect(remote, &RemoteControl::slideChanged, this, [this](const RemoteControl::Slide &slide) {
        announce(PlayerInterface, {{QStringLiteral("Metadata"), metadataOf(slide)}});
    });
    // The single canControl flag drives all four Can* properties at once.
    connect(remote, &RemoteControl::canControlChanged, this, [this](bool can) {
        announce(PlayerInterface, {{QStringLiteral("CanGoNext"), can},
                                   {QStringLiteral("CanGoPrevious"), can},
                                   {QStringLiteral("CanPlay"), can},
                                   {QStringLiteral("CanPause"), can}});
    });
    connect(remote, &RemoteControl::choicesChanged, this, [this](const ShowChoices &choices) {
        announce(ShowInterface, showPropertiesOf(choices));
    });
}

MprisService::~MprisService()
{
    // An empty name means the constructor returned before owning one and has already undone any
    // registration.
    if (m_name.isEmpty())
        return;
    m_bus.unregisterService(m_name);
    m_bus.unregisterObject(ObjectPath);
}

void MprisService::announce(const QString &interface, const QVariantMap &changed)
{
    // PropertiesChanged carries the interface name, the changed properties with their new values
    // and an empty list of invalidated properties.
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

// The service is returned even when registration failed; it then does nothing and owns no bus
// name.
std::unique_ptr<QObject> publishMediaRemote(RemoteControl *remote)
{
    return std::make_unique<MprisService>(remote);
}

} // namespace vantaloop

#include "mpris_dbus.moc"
