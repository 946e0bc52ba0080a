// Opening files of folders that others fill: only plain files are read, and
// the opening never waits.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstring>

#include "platform/sys/files.h"
#include "support/pipewatch.h"
#include "support/tempdir.h"

namespace {

using fw::PlainOpen;

// A socket bound to the path, open while the object lives.
class BoundSocket {
public:
    // Binding makes an entry at the path that outlives the descriptor, so whoever binds a socket
    // here must also remove the path afterwards.
    explicit BoundSocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // The address starts zeroed and the last byte of sun_path is never written, so the name
        // stays terminated. A longer path would be cut without an error and bound under the
        // shorter name.
        std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
        m_bound =
            m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~BoundSocket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

TEST(SysPlainFile, OnlyAPlainFileOpensAndNothingElseIsWaitedFor) {
    kqtest::TempDir dir;
    const QString plain = dir.file("凭证.txt");
    {
        // The inner block closes the file, so its content is on disk before the table opens it:
        // three bytes for 记, a tab, four digits and a newline make the nine bytes checked below.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("记\t0001\n");
    }
    ASSERT_TRUE(QFile::link(plain, dir.file("link.txt")));
    ASSERT_TRUE(kqtest::MakePipe(dir.file("pipe.txt")));
    ASSERT_TRUE(QFile::link(dir.file("pipe.txt"), dir.file("linkpipe.txt")));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.file("zero.txt")));
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.txt")));
    // A socket's path must be short.
    const QString socket = QStringLiteral("/tmp/kq-plain-%1.sock").arg(::getpid());
    // The process id in the name keeps test runs at the same time from binding the same path.
    BoundSocket bound(socket);
    ASSERT_TRUE(bound.bound());

    const struct {
        QString path;
        PlainOpen expected;
    } cases[] = {
        {plain, PlainOpen::Opened},
        {dir.file("link.txt"), PlainOpen::Opened},  // a link is followed
        {dir.file("pipe.txt"), PlainOpen::NotPlain},
        {dir.file("linkpipe.txt"), PlainOpen::NotPlain},
        {dir.file("zero.txt"), PlainOpen::NotPlain},
        {dir.file("folder.txt"), PlainOpen::NotPlain},
        {socket, PlainOpen::NotPlain},
        {dir.file("missing.txt"), PlainOpen::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case gets a watch of its own, stopped before stuck() is asked, so a wait on the
        // pipe is charged to the path that caused it.
        kqtest::PipeWatch watch(dir.file("pipe.txt"), std::chrono::milliseconds(1000));
        QFile file;
        QString reason;
        EXPECT_EQ(fw::openPlainFile(file, c.path, &reason), c.expected);
        watch.Stop();
        EXPECT_FALSE(watch.stuck());
        EXPECT_EQ(file.isOpen(), c.expected == PlainOpen::Opened);
        // Only Failed comes with a reason. NotPlain leaves it empty, and the caller gets its
        // message from notPlainFileText().
        EXPECT_EQ(reason.isEmpty(), c.expected != PlainOpen::Failed);
        if (c.expected != PlainOpen::Opened) continue;
        // Read as any file: whole, and mapped where it lies.
        EXPECT_EQ(file.size(), 9);
        // Mapping does not move the read position, so readAll() afterwards still starts at the
        // first byte.
        const uchar* mapped = file.map(0, file.size());
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapped), 9), "记\t0001\n");
        EXPECT_EQ(file.readAll(), "记\t0001\n");
    }
    QFile::remove(socket);
    EXPECT_EQ(fw::notPlainFileText(dir.file("pipe.txt")),
              "“" + dir.file("pipe.txt") + "”不是普通文件，不能读取！");
}

// A text file of the system opened for reading is read only when plain.
TEST(SysPlainFile, ATextFileIsReadOnlyFromAPlainFile) {
    kqtest::TempDir dir;
    ASSERT_TRUE(kqtest::MakePipe(dir.file("pipe.txt")));
    kqtest::PipeWatch watch(dir.file("pipe.txt"), std::chrono::milliseconds(1000));
    // One timer spans both refusals, so together they must take less than a second.
    QElapsedTimer timer;
    timer.start();
    fw::TextFile text;
    EXPECT_FALSE(text.open(dir.file("pipe.txt"), fw::TextFile::Mode::Read));
    // This device never reports an end, so a reader that took it for a file would not finish.
    EXPECT_FALSE(text.open("/dev/zero", fw::TextFile::Mode::Read));
    watch.Stop();
    EXPECT_FALSE(watch.stuck());
    EXPECT_LT(timer.elapsed(), 1000);
}

}  // namespace
