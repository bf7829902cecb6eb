// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping a picture file on the window fills the image field as Browse
// does, wherever on the window it lands, the text fields included; other
// drags are refused or, for plain text on a field, left to the field.
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

// Sends made-up drag events to a MyMainWindow or to the viewport of one of its fields, then checks
// which events were accepted and what the fields hold. Each test starts in a new temporary folder
// that is also the current directory, so the relative paths used here lead to the pictures saved
// by init(). The helper urls() builds the dragged data and drop() delivers it, reporting both
// acceptances. Besides the plain cases, the tests cover the folder Browse opens in after a drop
// and the refusal of drops during a conversion.
class PictureDropTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void drop_fillsTheImageFieldOrIsRefused_data();
    void drop_fillsTheImageFieldOrIsRefused();
    void droppedPicture_isWhereBrowseOpensNext();
    void drop_duringARun_changesNothing();

private:
    // Owns the folder the current test works in. init() replaces it, which removes the previous
    // folder and its pictures.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

// Where on the window a drop lands: the window itself or a field's viewport.
QWidget *drop_target(MyMainWindow &window, const QString &target)
{
    // A text field is a scroll area, and Qt delivers drops on it to its viewport, so sending them
    // to the field itself would miss the path a real drop takes.
    return target == "window" ? static_cast<QWidget *>(&window) : field(window, qPrintable(target))->viewport();
}

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// The drop is sent even if the enter was refused, so the two answers can be checked separately.
// The target handles both events before sendEvent returns, and mime stays the caller's to delete.
DropResult drop(QWidget *target, QMimeData *mime)
{
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted drop in the result can only come from a handler that
    // accepted it.
    dropped.setAccepted(false);
    QCoreApplication::sendEvent(target, &dropped);
    return {enter.isAccepted(), dropped.isAccepted()};
}

QMimeData *urls(const QStringList &texts)
{
    auto *mime = new QMimeData;
    QList<QUrl> list;
    // Text with "://" is taken as a complete URL. Everything else is a path, made absolute from
    // the current directory because a file URL needs a full path. The caller owns the returned
    // data.
    for (const QString &text : texts)
        list << (text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(QDir().absoluteFilePath(text)));
    mime->setUrls(list);
    return mime;
}

} // namespace

// Runs before every test and again for each data row, so no row sees files or fields left by
// another. The current directory must be set before the relative paths below are used.
void PictureDropTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    QVERIFY(QDir().mkpath("holiday"));
    vemora::testing::save_picture("holiday/beach.png", vemora::testing::make_photo_like(64, 48));
    vemora::testing::save_picture("hills.png", vemora::testing::make_photo_like(64, 48));
}

void PictureDropTest::drop_fillsTheImageFieldOrIsRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("files"); // empty: a plain text drag of "12"
    QTest::addColumn<bool>("taken");
    const QStringList beach{"holiday/beach.png"};
    QTest::newRow("picture on the window") << "window" << beach << true;
    QTest::newRow("picture on the image field") << "textEdit_select_img" << beach << true;
    QTest::newRow("picture on the x field") << "textEdit_select_center_x" << beach << true;
    QTest::newRow("picture on the folder field") << "textEdit_save_dir" << beach << true;
    // A folder is a local URL too, so being local is not enough to be taken. The web address in
    // the next row ends in .png, so the file ending is not enough either.
    QTest::newRow("a folder") << "window" << QStringList{"holiday"} << false;
    QTest::newRow("a web address") << "window" << QStringList{"https://example.org/beach.png"} << false;
    QTest::newRow("plain text on the x field") << "textEdit_select_center_x" << QStringList() << false;
}

void PictureDropTest::drop_fillsTheImageFieldOrIsRefused()
{
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(bool, taken);
    MyMainWindow window;
    // The fields start with known values, so a refused drop can be recognised by "typed.png" still
    // being there.
    fill_form(window, {"typed.png", "80", "60", "20", "1.5", ""});
    const QString folderBefore = field(window, "textEdit_save_dir")->toPlainText();

    QMimeData *mime = files.isEmpty() ? new QMimeData : urls(files);
    if (files.isEmpty())
        mime->setText("12");
    const DropResult result = drop(drop_target(window, target), mime);
    delete mime;

    const QString expected = taken ? QDir().absoluteFilePath(files.front()) : QString("typed.png");
    QCOMPARE(field(window, "textEdit_select_img")->toPlainText(), expected);
    // The window's own copy of the path must agree with the field, after a drop as well as after a
    // refusal.
    QCOMPARE(window.imgPath, expected);
    // Matters most when the folder field is the target: the picture goes to the image field, and
    // the field under the pointer keeps its text.
    QCOMPARE(field(window, "textEdit_save_dir")->toPlainText(), folderBefore);
    if (taken) {
        QVERIFY(result.enterAccepted && result.dropAccepted);
        // The file's URL was not typed into the field it landed on.
        QCOMPARE(field(window, "textEdit_select_center_x")->toPlainText(), QString("80"));
    }
    if (files.isEmpty()) // plain text stays the field's own business
        QVERIFY(field(window, "textEdit_select_center_x")->toPlainText().contains("12"));
    else if (!taken)
        QVERIFY(!result.dropAccepted);
}

void PictureDropTest::droppedPicture_isWhereBrowseOpensNext()
{
    MyMainWindow window;
    QStringList openedIn;
    // Replaces the picture dialog, so no real one opens and blocks the test. It notes the folder
    // it was asked to open in and returns no picture.
    window.browse_dialogs().set_picture_dialog([&](const QString &folder) {
        openedIn << folder;
        return QString();
    });
    QScopedPointer<QMimeData> mime(urls({"holiday/beach.png"}));
    drop(&window, mime.get());
    QTest::mouseClick(window.findChild<QPushButton *>("btn_browse"), Qt::LeftButton);
    // Comparing the whole list also checks that the dialog was opened exactly once.
    QCOMPARE(openedIn, QStringList{QDir().absoluteFilePath("holiday")});
}

void PictureDropTest::drop_duringARun_changesNothing()
{
    // A large picture with a factor as low as 1.01 keeps the conversion busy long enough for the
    // drops to arrive while it runs; the is_converting() check confirms that it has started.
    vemora::testing::save_picture("large.png", vemora::testing::make_photo_like(3000, 3000));
    MyMainWindow window;
    fill_form(window, {"large.png", "1500", "1500", "50", "1.01", "1"});
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QVERIFY(window.is_converting());
    QScopedPointer<QMimeData> mime(urls({"hills.png"}));
    // Tries the window and the image field, since each receives its drops separately. The same
    // data serves both, as the scoped pointer keeps it until the test ends.
    for (QWidget *target : {drop_target(window, "window"), drop_target(window, "textEdit_select_img")}) {
        const DropResult result = drop(target, mime.get());
        QVERIFY(!result.enterAccepted && !result.dropAccepted);
    }
    QCOMPARE(field(window, "textEdit_select_img")->toPlainText(), QString("large.png"));
    // The run has served its purpose, so it is cancelled and not left to finish the whole picture.
    window.cancel_conversion();
}

QTEST_MAIN(PictureDropTest)
#include "picture_drop_test.moc"
