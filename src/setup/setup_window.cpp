// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_window.h"

#include "browse/browse_widgets.h"
#include "platform/busy_cursor.h"
#include "platform/dropped_files.h"
#include "platform/text_fit.h"
#include "platform/twips.h"
#include "player/command.h"
#include "player/playback_controller.h"
#include "player/presentation.h"
#include "setup/file_source.h"
#include "setup/setup_controller.h"
#include "setup/setup_layout.h"
#include "slides/slide_list_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QValidator>
#include <algorithm>

namespace vantaloop {

namespace {

// Limits what the user types into a box to a number of characters; text the program
// writes is shown whole (a slide number of five digits, for one).
class TypedLength : public QValidator {
public:
    TypedLength(int limit, QObject *parent)
        : QValidator(parent)
        , m_limit(limit)
    {
    }
    State validate(QString &input, int &) const override
    {
        // Never Intermediate: with a limit of 2, "45" is accepted and the keystroke that would
        // make it "456" is refused; any characters pass, digits or not.
        return input.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

template <typename T> T *named(QWidget *parent, const char *name)
{
    // The parent owns the widget through Qt's object tree, so none of these widgets are deleted by
    // hand.
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    auto *widget = named<QLabel>(parent, name);
    widget->setText(caption);
    return widget;
}

} // namespace

SetupWindow::SetupWindow(SlideListModel *list, QItemSelectionModel *selection,
                         PlaybackController *playback, SetupController *setup, FileSource *source,
                         QWidget *parent)
    : QWidget(parent)
    , m_list(list)
    , m_selection(selection)
    , m_playback(playback)
    , m_setup(setup)
    , m_source(source)
{
    setObjectName(QStringLiteral("frmPrepare"));
    setWindowTitle(tr("Vanta Loop Setup"));
    // Controls must exist before they can be connected; their placement waits for the first show,
    // when the window has its size.
    createControls();
    bindControllers();
}

void SetupWindow::createControls()
{
    fraSource = captionedFrame(this, "fraSource", tr("Files Selection"));
    fraSelect = captionedFrame(this, "fraSelect", tr("Files Selected"));
    fraPos = captionedFrame(this, "fraPos", tr("View Position"));

    const auto typeBox = [this](int i, const char *name) {
        auto *box = named<QCheckBox>(fraSource, name);
        box->setText(FileSource::typeCaption(i));
        // The box takes the source's state before any connection exists, so this setChecked sends
        // nothing back to the source.
        box->setChecked(m_source->typeChecks()[size_t(i)]);
        // The shared toggled handler in bindControllers reads this property to know which type the
        // box stands for.
        box->setProperty("index", i);
        return box;
    };
    // All five boxes share one object name; only the index property tells them apart.
    for (int i = 0; i < int(chkType.size()); ++i)
        chkType[size_t(i)] = typeBox(i, "chkType");
    drvPrep = new DriveList(fraSource);
    drvPrep->setObjectName(QStringLiteral("drvPrep"));
    dirPrep = new FolderListView(m_source->browser().folders(), fraSource);
    dirPrep->setObjectName(QStringLiteral("dirPrep"));
    filPrep = new FileListView(m_source->browser().files(), fraSource);
    filPrep->setObjectName(QStringLiteral("filPrep"));
    chkRecursive = named<QCheckBox>(fraSource, "chkRecursive");
    chkRecursive->setText(tr("Recursive"));
    chkOther = typeBox(FileSource::OtherTypes, "chkOther");
    // The caption names a few; the screen reader and the tooltip name them all.
    chkOther->setToolTip(tr("PNG, APNG, WebP, TIFF, SVG, HEIC, HEIF, AVIF and JPEG XL"));
    chkOther->setAccessibleDescription(chkOther->toolTip());
    setAcceptDrops(true);

    lstBox = named<QListView>(fraSelect, "lstBox");
    lstBox->setModel(m_list);
    // The view shares the model and selection given to the controllers, so Remove acts on exactly
    // the rows shown selected.
    lstBox->setSelectionModel(m_selection);
    lstBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Entries cannot be edited in place; a double-click shows the entry instead.
    lstBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBox->setUniformItemSizes(true);
    lstBox->setAccessibleName(fraSelect->title());

    cmdAdd = named<QPushButton>(this, "cmdAdd");
    cmdAdd->setText(tr("Add"));
    cmdRemove = named<QPushButton>(this, "cmdRemove");
    cmdRemove->setText(tr("Remove"));
    cmdClear = named<QPushButton>(this, "cmdClear");
    cmdClear->setText(tr("Clear"));

    lblNum = label(this, "lblNum", tr("Total Files"));
    txtNum = named<QLineEdit>(this, "txtNum");
    txtNum->setText(QStringLiteral("0"));
    // Read-only count that only the model's countChanged rewrites.
    txtNum->setEnabled(false);
    lblNum->setBuddy(txtNum);
    lblIndex = label(this, "lblIndex", tr("File Index"));
    txtIndex = named<QLineEdit>(this, "txtIndex");
    // The index box takes at most 4 typed characters and the time box 2.
    txtIndex->setValidator(new TypedLength(4, txtIndex));
    lblIndex->setBuddy(txtIndex);
    lblTimer = label(this, "lblTimer", tr("Time (sec)"));
    txtTimer = named<QLineEdit>(this, "txtTimer");
    txtTimer->setValidator(new TypedLength(2, txtTimer));
    txtTimer->setText(m_playback->timerText());
    lblTimer->setBuddy(txtTimer);
    sldBar = named<QSlider>(this, "sldBar");
    sldBar->setOrientation(Qt::Horizontal);
    // The slider spans the controller's MinSeconds to SliderMax; its starting position comes from
    // sliderValue, not from the time box's text.
    sldBar->setRange(PlaybackController::MinSeconds, PlaybackController::SliderMax);
    sldBar->setValue(m_playback->sliderValue());
    sldBar->setTickPosition(QSlider::TicksBelow);
    sldBar->setAccessibleName(lblTimer->text());
    lblName = label(this, "lblName", tr("File Name:"));
    // The path it shows is what a screen reader speaks.
    lblFile = label(this, "lblFile", m_playback->fileLabel());

    static const char *const positions[] = {"Upper Left", "Upper Right", "Center", "Bottom Left",
                                            "Bottom Right"};
    for (int i = 0; i < 5; ++i) {
        auto *button = named<QRadioButton>(fraPos, "optPos");
        button->setText(tr(positions[i]));
        // The index equals the position code used by positionCode, setPositionCode and
        // positionChosen.
        button->setProperty("index", i);
        optPos[size_t(i)] = button;
    }
    // Checked before bindControllers connects toggled, so no positionChosen is emitted at
    // construction, and the focus policies are set by the call below rather than by the handler.
    optPos[presentation::Center]->setChecked(true);
    updatePositionFocus();

    plainFontInside({fraSource, fraSelect, fraPos}, font());

    mnuPopup = named<QMenu>(this, "mnuPopup");
    mnuPopup->setTitle(tr("Popup"));
    // The captions are the program's own, "Bottm" included.
    const std::pair<const char *, Command> popupItems[] = {
        {"&Top Left", Command::PlaceTopLeft},
        {"Top &Right", Command::PlaceTopRight},
        {"&Bottom Right", Command::PlaceBottomRight},
        {"Bottm &Left", Command::PlaceBottomLeft},
        {nullptr, Command::None},
        {"St&art Record", Command::StartRecording},
        {"St&op Record", Command::StopRecording},
        {nullptr, Command::None},
        {"&Show Settings...", Command::ShowSettings},
        {"&Presenter View", Command::PresenterView},
    };
    // A null caption marks a separator; each other item carries its command through setCommand.
    for (const auto &[caption, command] : popupItems) {
        if (caption)
            setCommand(mnuPopup->addAction(tr(caption)), command);
        else
            mnuPopup->addSeparator();
    }

    // The Tab order runs: types, drive, folder, files, Recursive, Add, the list, Remove, the time,
    // the slider, the positions, then Clear, the index box and chkOther last; the disabled count
    // box is not in it.
    for (size_t i = 1; i < chkType.size(); ++i)
        QWidget::setTabOrder(chkType[i - 1], chkType[i]);
    QWidget::setTabOrder(chkType[4], drvPrep);
    QWidget::setTabOrder(drvPrep, dirPrep);
    QWidget::setTabOrder(dirPrep, filPrep);
    QWidget::setTabOrder(filPrep, chkRecursive);
    QWidget::setTabOrder(chkRecursive, cmdAdd);
    QWidget::setTabOrder(cmdAdd, lstBox);
    QWidget::setTabOrder(lstBox, cmdRemove);
    QWidget::setTabOrder(cmdRemove, txtTimer);
    QWidget::setTabOrder(txtTimer, sldBar);
    QWidget::setTabOrder(sldBar, optPos[0]);
    for (size_t i = 1; i < optPos.size(); ++i)
        QWidget::setTabOrder(optPos[i - 1], optPos[i]);
    QWidget::setTabOrder(optPos[4], cmdClear);
    QWidget::setTabOrder(cmdClear, txtIndex);
    QWidget::setTabOrder(txtIndex, chkOther);
}

void SetupWindow::bindControllers()
{
    // The count box follows the model's countChanged, so it needs no update after an add, a remove
    // or a clear.
    connect(m_list, &SlideListModel::countChanged, txtNum,
            [this](int count) { txtNum->setText(QString::number(count)); });

    // textEdited fires only for the user's typing, so the controller's own setText through the
    // *TextChanged signals below does not loop back into it.
    connect(txtIndex, &QLineEdit::textEdited, m_playback, &PlaybackController::setIndexText);
    connect(txtIndex, &QLineEdit::returnPressed, m_playback, &PlaybackController::goToSlide);
    connect(m_playback, &PlaybackController::indexTextChanged, txtIndex, &QLineEdit::setText);
    connect(txtTimer, &QLineEdit::textEdited, m_playback, &PlaybackController::setTimerText);
    connect(txtTimer, &QLineEdit::returnPressed, m_playback, &PlaybackController::applyDisplayTime);
    connect(m_playback, &PlaybackController::timerTextChanged, txtTimer, &QLineEdit::setText);
    // Both number boxes are watched so that leaving them commits them; see eventFilter.
    txtIndex->installEventFilter(this);
    txtTimer->installEventFilter(this);

    // Only the user's moves of the slider set the time; the controller's do not.
    connect(sldBar, &QSlider::valueChanged, m_playback, &PlaybackController::takeTimeFromSlider);
    connect(m_playback, &PlaybackController::sliderValueChanged, sldBar, [this](int value) {
        // valueChanged fires for setValue from code as well; blocking the slider's signals here
        // keeps the controller's update from reaching takeTimeFromSlider.
        const QSignalBlocker blocker(sldBar);
        sldBar->setValue(value);
    });
    connect(m_playback, &PlaybackController::fileLabelChanged, lblFile, &QLabel::setText);

    // The row comes from the shared selection's current index, not from the index the signal
    // passes.
    connect(lstBox, &QListView::doubleClicked, m_playback,
            [this] { m_playback->showEntry(m_selection->currentIndex().row()); });
    // Every change of a box counts, however it came (the mouse, Space, a screen
    // reader's toggle action, code): the list shows what the boxes show.
    for (QCheckBox *box : {chkType[0], chkType[1], chkType[2], chkType[3], chkType[4], chkOther}) {
        connect(box, &QCheckBox::toggled, m_source, [this, box](bool checked) {
            m_source->setTypeChecked(box->property("index").toInt(), checked);
        });
    }
    connectBrowser(&m_source->browser(), drvPrep, dirPrep);
    // Checking Recursive selects every file in the file list; unchecking it, as addFiles does,
    // leaves the selection alone.
    connect(chkRecursive, &QCheckBox::toggled, filPrep, [this](bool checked) {
        if (checked)
            filPrep->selectAll();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &SetupWindow::addFiles);
    connect(cmdRemove, &QPushButton::clicked, m_setup, &SetupController::removeSelected);
    connect(cmdClear, &QPushButton::clicked, m_setup, &SetupController::clearList);

    for (QRadioButton *button : optPos) {
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            // The position buttons share one parent and so toggle twice per change, the old one
            // off and the new one on; returning on false leaves one positionChosen per change.
            if (!checked)
                return;
            updatePositionFocus();
            emit positionChosen(button->property("index").toInt());
        });
    }
}

void SetupWindow::addFiles()
{
    FileSource::Gathered gathered;
    {
        // The busy pointer lasts only while files are gathered; it is restored when busy leaves
        // this block, before any message addGathered may show.
        const platform::BusyCursor busy;
        gathered = m_source->gather(chkRecursive->isChecked(), filPrep->selectedRows());
    }
    // The next file dialog starts where the user last added from.
    m_source->browser().enterShownFolder();
    m_setup->addGathered(gathered);
    // The file selection and Recursive are reset so that the next Add starts from nothing;
    // unchecking Recursive changes no selection.
    filPrep->clearSelection();
    chkRecursive->setChecked(false);
}

void SetupWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Without an accepted action the drag is refused and no drop arrives, so a drag carrying no
    // files is refused here.
    if (platform::droppedFiles(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
}

void SetupWindow::dropEvent(QDropEvent *event)
{
    // The files are read again from the drop's own data; a drop with none is left unaccepted.
    const QStringList items = platform::droppedFiles(event->mimeData());
    if (items.isEmpty())
        return;
    event->acceptProposedAction();
    m_setup->addDropped(items);
}

void SetupWindow::updatePositionFocus()
{
    // Tab enters the group on its selected button; the arrow keys move within it.
    for (QRadioButton *button : optPos)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void SetupWindow::setPositionCode(int code)
{
    // Codes outside 0 to 4 are ignored; a valid one toggles its button, which runs the same
    // handler as a click and emits positionChosen if that button was not already checked.
    if (code >= 0 && code < int(optPos.size()))
        optPos[size_t(code)]->setChecked(true);
}

int SetupWindow::positionCode() const
{
    // Returns the index of the checked button, or -1 when none is checked.
    for (size_t i = 0; i < optPos.size(); ++i) {
        if (optPos[i]->isChecked())
            return int(i);
    }
    return -1;
}

bool SetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a number box commits it, as Enter does.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtIndex)
            m_playback->goToSlide();
        else if (watched == txtTimer)
            m_playback->applyDisplayTime();
    }
    // The event is passed on, not consumed, so the box still loses focus as usual.
    return QWidget::eventFilter(watched, event);
}

void SetupWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // layOutControls runs only from here, on the first show; later shows keep the placement.
    if (!m_laidOut) {
        m_laidOut = true;
        layOutControls();
    }
}

void SetupWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window and its controls alive; whatever receives hideRequested
    // hides it.
    event->ignore();
    emit hideRequested();
}

void SetupWindow::layOutControls()
{
    // Twips are converted with the screen's logical dots per inch, separately across and down.
    const platform::Twips twips(logicalDpiX(), logicalDpiY());
    const auto ownSize = [&twips](const QLabel *l) {
        return twips.fromPixels(l->sizeHint());
    };
    // Fixed sizes grow where the window's font needs more for their texts.
    const auto widest = [](const auto &buttons, auto need) {
        // Returns the largest pixel need among the buttons, or 0 when there are none.
        int most = 0;
        for (const QAbstractButton *button : buttons)
            most = std::max(most, need(button));
        return most;
    };
    const platform::TextUnits units = twips.textUnits(font());
    SetupLayoutInput in;
    // The window's current inner size in twips drives every proportion in layoutSetupWindow.
    in.width = twips.fromPixelsX(width());
    in.height = twips.fromPixelsY(height());
    in.th = units.th;
    in.tw = units.tw;
    in.lblName = ownSize(lblName);
    in.lblNum = ownSize(lblNum);
    in.lblIndex = ownSize(lblIndex);
    in.lblTimer = ownSize(lblTimer);

    // Recursive is measured with the type boxes because it shares their column and height;
    // chkOther is measured alone, so its longer caption widens only itself.
    const std::array<QAbstractButton *, 6> checks{chkType[0], chkType[1], chkType[2],
                                                  chkType[3], chkType[4], chkRecursive};
    in.checkHeight = twips.grownY(in.checkHeight, widest(checks, fit::captionHeight));
    in.checkWidth = twips.fromPixelsX(widest(checks, fit::checkWidth));
    in.otherWidth = twips.fromPixelsX(fit::checkWidth(chkOther));
    in.optionHeight = twips.grownY(in.optionHeight, widest(optPos, fit::captionHeight));
    in.optionWidth = twips.fromPixelsX(widest(optPos, fit::checkWidth));
    const std::array<QAbstractButton *, 3> buttons{cmdAdd, cmdRemove, cmdClear};
    // The width takes the widest of the three captions; the height is measured from Add's caption
    // alone.
    in.button = {twips.grownX(in.button.width(), widest(buttons, fit::pushButtonWidth)),
                 twips.grownY(in.button.height(), fit::boxHeight(cmdAdd, cmdAdd->text()))};
    in.textBoxHeight = twips.grownY(in.textBoxHeight, fit::boxHeight(txtTimer, fit::boxSample()));
    in.driveListHeight =
        twips.grownY(in.driveListHeight, fit::boxHeight(drvPrep, drvPrep->currentText()));
    // Tall enough for FolderListRows whole rows in dirPrep.
    in.folderListHeight =
        twips.grownY(in.folderListHeight, fit::listHeight(dirPrep, setup_sizes::FolderListRows));
    // The path label shows any path: the whole line of the font.
    in.fileLabelHeight = twips.grownY(in.fileLabelHeight, QFontMetrics(font()).height());
    const SetupLayout l = layoutSetupWindow(in);

    const auto place = [&twips](QWidget *w, const QRectF &r) {
        // toPixels turns twips into pixels; a frame's controls get rectangles relative to the
        // frame, which is their parent.
        w->setGeometry(twips.toPixels(r));
    };
    place(fraSource, l.fraSource);
    for (size_t i = 0; i < chkType.size(); ++i)
        place(chkType[i], l.chkType[i]);
    place(drvPrep, l.drvPrep);
    place(dirPrep, l.dirPrep);
    place(filPrep, l.filPrep);
    place(chkRecursive, l.chkRecursive);
    place(chkOther, l.chkOther);
    place(fraSelect, l.fraSelect);
    place(lstBox, l.lstBox);
    place(lblFile, l.lblFile);
    place(cmdAdd, l.cmdAdd);
    place(cmdRemove, l.cmdRemove);
    place(cmdClear, l.cmdClear);
    place(lblNum, l.lblNum);
    place(txtNum, l.txtNum);
    place(lblIndex, l.lblIndex);
    place(txtIndex, l.txtIndex);
    place(lblTimer, l.lblTimer);
    place(txtTimer, l.txtTimer);
    place(sldBar, l.sldBar);
    place(lblName, l.lblName);
    place(fraPos, l.fraPos);
    for (size_t i = 0; i < optPos.size(); ++i)
        place(optPos[i], l.optPos[i]);
}

} // namespace vantaloop
