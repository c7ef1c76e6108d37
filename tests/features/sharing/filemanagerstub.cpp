// A stand-in file manager for tests: owns org.freedesktop.FileManager1 on the session bus and
// appends every call to the file named by its argument, one line per call
// ("ShowItems <uri> <uri>..."). Prints "ready" once the name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

class FileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FileManager(QString log)
        : m_log(std::move(log))
    {
    }

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &) { record(QStringLiteral("ShowItems"), uris); }
    void ShowFolders(const QStringList &uris, const QString &) { record(QStringLiteral("ShowFolders"), uris); }

private:
    void record(const QString &method, const QStringList &uris)
    {
        QFile file(m_log);
        if (file.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&file) << method << ' ' << uris.join(QLatin1Char(' ')) << '\n';
    }
    QString m_log;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FileManager manager(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fputs("cannot register on the session bus\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "filemanagerstub.moc"
