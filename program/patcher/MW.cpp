#include "program/patcher/MW.h"

#include "program/core/App.h"
#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/SparkleModule.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/Documents.h"
#include "program/patcher/FeedUrls.h"
#include "program/patcher/PlistEdit.h"
#include "program/patcher/Templates.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/SelectFolderDialog.h"
#include "platform/framework/Shell.h"
#include "platform/framework/TextFunctions.h"
#include "platform/framework/TextOutputStream.h"
#include "platform/kit/CFBundleMBS.h"
#include "platform/kit/CFDictionaryListMBS.h"
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/CFStringMBS.h"
#include "platform/kit/CFURLMBS.h"
#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace {
fw::Window::Design MWDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::Document;
    d.width = 635;
    d.height = 529;
    d.minWidth = 64;
    d.minHeight = 64;
    d.maxWidth = 32000;
    d.maxHeight = 32000;
    d.resizable = true;
    d.closeBox = true;
    d.minimizeBox = true;
    d.title = QStringLiteral("MyScreen");
    d.menuBar = &MainMenuBar();
    return d;
}
} // namespace

class MW& MW() { return fw::Singleton<class MW>(); }

MW::MW() : fw::Window(MWDesign())
{
    Layout();
    CreateControls();
}

void MW::Layout()
{
    // The design is applied by the window itself; nothing else to do here.
}

void MW::CreateControls() { _CreateControls0(); }

void MW::_CreateControls0()
{
    PBOpenApp =
        Add<fw::PushButton>(QStringLiteral("PBOpenApp"), 20, 20, 217, 20, QStringLiteral("Open an application"));
    EditField1 = Add<fw::EditField>(QStringLiteral("EditField1"), 20, 180, 595, 329, true);
    STNameVersion = Add<fw::StaticText>(QStringLiteral("STNameVersion"), 20, 85, 595, 20, QString(), 1);
    STNameVersion->SetTextSize(10);
    EFFolderName = Add<fw::EditField>(QStringLiteral("EFFolderName"), 104, 148, 217, 22, false);
    STFolderName =
        Add<fw::StaticText>(QStringLiteral("STFolderName"), 20, 148, 82, 20, QStringLiteral("URL folder"), 2);
    STFolderName->SetTextSize(10);
    STURLPath = Add<fw::StaticText>(QStringLiteral("STURLPath"), 20, 117, 595, 20, QString(), 1);
    STURLPath->SetTextSize(10);
    PBChangeMainUrl =
        Add<fw::PushButton>(QStringLiteral("PBChangeMainUrl"), 20, 51, 217, 20, QStringLiteral("Change main URL"));
    EditField2 = Add<fw::EditField>(QStringLiteral("EditField2"), 426, 19, 189, 116, false);
    EditField2->SetVisible(false);
    PBUpdate = Add<fw::PushButton>(QStringLiteral("PBUpdate"), 333, 147, 106, 20, QStringLiteral("Mise à jour"));
    PBUpdate->SetEnabled(false);
    PBSave = Add<fw::PushButton>(QStringLiteral("PBSave"), 451, 149, 101, 20, QStringLiteral("Enregistrer"));
    PBSave->SetEnabled(false);
    EFXMLMod = Add<fw::EditField>(QStringLiteral("EFXMLMod"), 266, 19, 80, 98, true, Templates::Appcast());
    EFXMLMod->SetVisible(false);
    EFXMLMod->SetEnabled(false);
    EFDescription =
        Add<fw::EditField>(QStringLiteral("EFDescription"), 114, 95, 80, 22, false, Templates::ReleaseNotes());
    EFDescription->SetVisible(false);

    PBOpenApp->Action = [this] { PBOpenApp_Action(); };
    EFFolderName->TextChange = [this] { EFFolderName_TextChange(); };
    PBChangeMainUrl->Action = [this] { PBChangeMainUrl_Action(); };
    PBUpdate->Action = [this] { PBUpdate_Action(); };
    PBSave->Action = [this] { PBSave_Action(); };
}

void MW::DoResize()
{
    constexpr int margin = 20;
    constexpr int gap = 5;
    PBOpenApp->SetTop(14);
    PBOpenApp->SetLeft(margin);
    PBChangeMainUrl->SetTop(PBOpenApp->Top() + PBOpenApp->Height() + gap);
    PBChangeMainUrl->SetLeft(margin);
    STNameVersion->SetTop(PBChangeMainUrl->Top() + PBChangeMainUrl->Height() + gap);
    STNameVersion->SetLeft(margin);
    STNameVersion->SetWidth(Width() - 2 * margin);
    STURLPath->SetTop(STNameVersion->Top() + STNameVersion->Height() + gap);
    STURLPath->SetLeft(margin);
    STURLPath->SetWidth(STNameVersion->Width());
    STFolderName->SetTop(STURLPath->Top() + STURLPath->Height() + gap);
    STFolderName->SetLeft(margin);
    EFFolderName->SetTop(STFolderName->Top());
    EFFolderName->SetLeft(STFolderName->Left() + STFolderName->Width() + gap);
    PBUpdate->SetTop(EFFolderName->Top());
    PBUpdate->SetLeft(EFFolderName->Left() + EFFolderName->Width() + margin);
    PBSave->SetTop(EFFolderName->Top());
    PBSave->SetLeft(PBUpdate->Left() + PBUpdate->Width() + margin);
    EditField1->SetTop(EFFolderName->Top() + EFFolderName->Height() + 2 * gap);
    EditField1->SetLeft(margin);
    EditField1->SetWidth(Width() - 40);
    EditField1->SetHeight(Height() - margin - EditField1->Top());
}

void MW::Event_Moved()
{
    if (Visible())
        Verbaline::ShowTools(true);
}

bool MW::Event_CancelClose(bool)
{
    // Closing the main window quits the program, whatever stage it is in.
    App().Quit(0);
    return false;
}

void MW::Event_Resized() { DoResize(); }

void MW::Event_Resizing() { DoResize(); }

// The patch road: opening an application, the Info.plist edit, the saves.

namespace {
// The folder that holds the item at colon path p: p up to the colon found
// after F - 2 steps, F being the number of fields of p split at ':'.
QString HoldingFolderPath(const QString& p)
{
    const int steps = fw::CountFields(p, QStringLiteral(":")) - 2;
    int position = 0;
    for (int i = 0; i < steps; ++i)
        position = fw::InStr(position + 1, p, QStringLiteral(":"));
    return steps < 1 ? QString() : p.left(position);
}

// The Info.plist as text, with the byte-order mark a save gives back; a
// binary one as its XML form, since the edit is defined on XML. Null when
// the file cannot be read.
std::optional<kit::InfoPlistText> LoadInfoPlist(const fw::FolderItemRef& item)
{
    if (!item || !item->Exists() || item->Directory())
        return std::nullopt;
    QFile file(item->NativePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto plist = kit::InfoPlistText::FromFileBytes(file.read(kit::PropertyList::MaxBytes + 1));
    if (!plist.Ok())
        return std::nullopt;
    return plist;
}

// Why an item that is no application was refused, said after its name:
// no bundle at all, an Info.plist that cannot be read, or a bundle of
// another kind (packageType, as its dictionary gives it; none when it has
// no such key).
QString RefusalReason(const fw::FolderItemRef& item, const std::optional<QString>& packageType)
{
    const auto bundle = kit::CreateBundleMBS(kit::NewCFURLMBSFile(item->NativePath()));
    if (!bundle || !QFileInfo(item->NativePath() + u"/Contents/Info.plist").isFile())
        return Verbaline::StrNotABundle;
    switch (bundle->InfoDictionaryRefusal()) {
    case kit::PropertyList::Refusal::TooLarge:
        return Verbaline::StrInfoPlistTooLarge;
    case kit::PropertyList::Refusal::TooDeep:
        return Verbaline::StrInfoPlistTooDeep;
    case kit::PropertyList::Refusal::NotAList:
        return Verbaline::StrInfoPlistNotAList;
    case kit::PropertyList::Refusal::None:
        break;
    }
    if (!packageType)
        return Verbaline::StrNoPackageType;
    return Verbaline::StrNotAnApplication + (packageType->isEmpty() ? QString() : u" (" + *packageType + u')') + u'.';
}

// The path of the folder that holds item, "" when there is none.
QString FolderPathOf(const fw::FolderItemRef& item)
{
    const auto folder = item ? item->Parent() : nullptr;
    return folder ? folder->AbsolutePath() : QString();
}

// The code, then what it means; an unknown code's text would only repeat
// the number.
void ShowWriteError(int code, const fw::FolderItemRef& item)
{
    QString message = Verbaline::WriteFileError + u"n°" + fw::Str(code);
    if (fw::ErrorCode::IsNamed(code))
        message += u" (" + Verbaline::FileErrorText(code, FolderPathOf(item)) + u")";
    fw::MsgBox(message);
}

// Writes a document to item anew, text as stored or bytes as they are; the
// error code, 0 on success.
template <class Document>
int WriteDocument(const fw::FolderItemRef& item, const Document& document)
{
    auto stream = item->CreateTextFile();
    if (!stream)
        return item->LastErrorCode() != 0 ? item->LastErrorCode() : fw::ErrorCode::FromErrno(EIO);
    if constexpr (std::is_same_v<Document, QByteArray>)
        stream->WriteBytes(document);
    else
        stream->Write(document);
    stream->Close();
    return item->LastErrorCode();
}

// True when what the patch writes into the bundle stays in it: its Contents
// folder, Info.plist and MacOS folder are its own, not links elsewhere.
bool WritesStayInside(const fw::FolderItemRef& bundle)
{
    for (const char16_t* part : {u"Contents:", u"Contents:Info.plist", u"Contents:MacOS:"}) {
        const auto item = fw::GetFolderItem(bundle->AbsolutePath() + QStringView(part));
        if (!item || !item->LiesWithin(*bundle))
            return false;
    }
    return true;
}

void ShowOutsideTheBundle(const fw::FolderItemRef& bundle)
{
    fw::MsgBox(bundle->DisplayName() + u": " + Verbaline::StrOutsideTheBundle);
}

// The application's name: its bundle's name without a final ".app" (any case).
QString NameOfBundle(const QString& bundleName)
{
    return bundleName.endsWith(u".app", Qt::CaseInsensitive) ? bundleName.chopped(4) : bundleName;
}

// A name as the file system holds it: a colon path's "/" is the file's ":".
// The URLs name the files by these names, so that a link and its file agree.
QString FileName(const QString& name)
{
    QString posix = name;
    return posix.replace(u'/', u':');
}

// True when the version can stand in a file name and in the names below:
// no "/" or ":" (a path's separators here and on the web) and no control
// character.
bool VersionNamesFiles(const QString& version)
{
    for (const QChar c : version)
        if (c == u'/' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// The zip the appcast names: Foo_1.2.3.zip.
QString ZipFileName(const QString& name, const QString& version) { return name + u'_' + version + u".zip"; }

// The names ditto writes the archive under beside the bundle: the one its
// command line gives (n = 0, Foo.app.zip), or, when something stands there,
// one of the program's own (Foo.app.feedwright-1.zip and on).
constexpr int kWorkingNames = 99;

QString WorkingSuffix(int n)
{
    return n == 0 ? QStringLiteral(".zip") : u".feedwright-" + QString::number(n) + u".zip";
}

// True when every file the pass writes beside the bundle has a name the
// file system takes: ditto's archive under the longest working name, the
// renamed zip, and the appcast and the release notes with the temporary
// names of the writer that replaces them. A name refused at the last save
// would leave the earlier files announcing one that does not exist.
bool OutputNamesFit(const QString& bundleName, const QString& name, const QString& version)
{
    const auto fits = [](const QString& file, int longest) { return FileName(file).toUtf8().size() <= longest; };
    return fits(bundleName + WorkingSuffix(kWorkingNames), fw::FolderItem::LongestName()) &&
           fits(ZipFileName(name, version), fw::FolderItem::LongestName()) &&
           fits(name + u".xml", fw::FolderItem::LongestTextFileName()) &&
           fits(u"Description" + name + u".html", fw::FolderItem::LongestTextFileName());
}

// What stands at the zip's name that no earlier zip could be: a link (to
// anything, or to nothing), a folder or another item that is no file, said
// after the name; "" when nothing stands there or a file does.
QString WhatHoldsTheZipName(const fw::FolderItemRef& zip)
{
    if (!zip->Exists() || zip->FileIdentity())
        return QString();
    const QString what = zip->IsLink()      ? Verbaline::StrZipNameIsLink
                         : zip->Directory() ? Verbaline::StrZipNameIsFolder
                                            : Verbaline::StrZipNameIsOther;
    return zip->Name() + u": " + what;
}

// ditto's last line: what it says last is why it stopped.
QStringView LastWords(const QString& report) { return QStringView(report).mid(report.lastIndexOf(u"\nditto: ") + 1); }

// The folder whose rights to adjust after ditto was refused an access: the
// folder its report names, or the one that holds the item it names ("ditto:
// cannot create the archive in '/Users/ann/Apps': Permission denied");
// otherwise the bundle's folder.
QString FolderToAdjust(const QString& report, const fw::FolderItemRef& bundleFolder)
{
    const QStringView line = LastWords(report);
    const qsizetype open = line.indexOf(u'\'');
    const qsizetype close = line.lastIndexOf(u"': ");
    if (open >= 0 && close > open)
        if (const auto named = fw::FolderItem::FromPosix(line.mid(open + 1, close - open - 1).toString()))
            if (const auto folder = named->Directory() ? named : named->Parent())
                return folder->AbsolutePath();
    return bundleFolder->AbsolutePath();
}

// Whether ditto's last words say that the volume would not give the
// finished archive its name for want of the operation ("ditto: cannot write
// the archive as '/Users/ann/Apps/Foo.app.zip': Operation not permitted").
// The name was free and the file ditto's own, so that is no matter of rights.
bool VolumeRefusedTheName(const QString& report)
{
    const QStringView lastLine = LastWords(report);
    if (!lastLine.startsWith(u"ditto: cannot write the archive as '") &&
        !lastLine.startsWith(u"ditto: cannot name the archive '"))
        return false;
    return std::ranges::any_of(std::initializer_list<int>{EPERM, ENOSYS, EOPNOTSUPP, EINVAL},
                               [&](int err) { return fw::ErrorCode::EndsWithSystemText(lastLine, err); });
}

// Why ditto made no archive, from what it printed: its last words end with
// the system's text for the cause. "" when they give no cause the user can
// act on. An item that took ditto's name while it ran ("File exists"), and
// a volume that would not give the archive that name, are said after the
// name.
QString ArchiverFailure(const QString& output, const fw::FolderItemRef& bundleFolder, const QString& workingName)
{
    const QString report = output.trimmed();
    if (VolumeRefusedTheName(report))
        return workingName + u": " + Verbaline::StrZipNameRefusedByVolume;
    const int code = fw::ErrorCode::FromSystemText(report);
    if (code == fw::ErrorCode::None)
        return QString();
    if (code == fw::ErrorCode::FileInUse)
        return workingName + u": " + Verbaline::StrZipNameTakenMeanwhile;
    return Verbaline::FileErrorText(code, code == fw::ErrorCode::AccessDenied ? FolderToAdjust(report, bundleFolder)
                                                                              : QString());
}

// The Sparkle.framework a picked or remembered folder stands for: the folder
// itself when it is one, or the one it holds; nullptr for any other folder.
fw::FolderItemRef SparkleFrameworkIn(const fw::FolderItemRef& folder)
{
    const QString framework = QStringLiteral("Sparkle.framework");
    if (!folder || !folder->Directory())
        return nullptr;
    if (folder->Name() == framework)
        return folder;
    const auto held = folder->Child(framework);
    return held && held->Directory() ? held : nullptr;
}

// The item's colon path, a folder's without its final ':', so that a ": "
// after it reads apart; the volume's own path for the volume.
QString PathNamed(const fw::FolderItem& item)
{
    const auto folder = item.Parent();
    return folder ? folder->AbsolutePath() + item.Name() : item.AbsolutePath();
}

// What stands where the framework goes, when it is not a framework folder of
// the bundle's own: the message that says so, after the item's own path
// (a link's, not where it leads); "" for a framework folder, there directly
// or through a link that stays inside the bundle.
QString NoFrameworkThere(const fw::FolderItemRef& there, const fw::FolderItem& bundle)
{
    QString what;
    if (there->Dangles())
        what = Verbaline::StrDanglingLinkAtSparkle;
    else if (there->IsLink() && !there->LiesWithin(bundle))
        what = Verbaline::StrOutsideLinkAtSparkle;
    else if (there->Directory())
        return QString();
    else if (there->FileIdentity()) // a file itself, not a link to one
        what = Verbaline::StrFileAtSparkle;
    else
        what = Verbaline::StrOtherAtSparkle;
    return PathNamed(*there) + u": " + what;
}

// Why a link of the framework would dangle in the application, after the
// link and what it leads to.
QString StrayLinkMessage(const fw::FolderItem::StrayLink& link)
{
    using Kind = fw::FolderItem::StrayLink::Kind;
    const QString& why = link.kind == Kind::Absolute    ? Verbaline::StrSparkleLinkAbsolute
                         : link.kind == Kind::ClimbsOut ? Verbaline::StrSparkleLinkClimbsOut
                                                        : Verbaline::StrSparkleLinkNowhere;
    return link.path + u" -> " + link.target + u": " + why;
}

// The refusal of a framework that leads to a folder holding the application
// (a copy into it would never end): the framework's path, then where it
// leads (reached) when that is another path.
QString HoldsTheAppMessage(const fw::FolderItem& framework, const fw::FolderItem& reached)
{
    const QString where = PathNamed(reached);
    const QString own = PathNamed(framework);
    return (own == where ? where : own + u" -> " + where) + u": " + Verbaline::StrSparkleHoldsTheApp;
}

// Why an item of the framework keeps it from being installed, after its path.
QString SpecialItemMessage(const fw::FolderItem::SpecialItem& item)
{
    using Kind = fw::FolderItem::SpecialItem::Kind;
    const QString& what = item.kind == Kind::NamedPipe ? Verbaline::StrSparkleNamedPipe
                          : item.kind == Kind::Socket  ? Verbaline::StrSparkleSocket
                                                       : Verbaline::StrSparkleDevice;
    return item.path + u": " + what;
}

// True when text is well-formed XML: one root element, every tag closed.
bool IsWellFormedXml(const QString& text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

void MW::PBOpenApp_Action()
{
    CanChange = false;
    EditField1->SetText(QString());
    STNameVersion->SetText(QString());
    PBUpdate->SetEnabled(false);
    PBSave->SetEnabled(false);
    PBChangeMainUrl->SetEnabled(false);
    EFFolderName->SetEnabled(false);
    gEdit = 1;
    // Nothing of the bundle opened before may reach this one's files.
    PrgName.clear();
    Version.clear();
    EditField2->SetText(QString());
    infoPlistMark_ = kit::ByteOrderMark();
    STURLPath->SetText(QString());
    EFFolderName->SetText(QString());

    DlgGetApp = std::make_unique<fw::OpenDialog>();
    DlgGetApp->InitialDirectory = fw::Volume(0)->Child(QStringLiteral("Documents"));
    DlgGetApp->Title = PBOpenApp->Caption();
    AppFolderItem = DlgGetApp->ShowModal();
    if (!AppFolderItem)
        return;

    SparkleModule::AppAbsolutePath = HoldingFolderPath(AppFolderItem->AbsolutePath());

    QStringList keys;
    QStringList values;
    if (const auto url = kit::NewCFURLMBSFile(AppFolderItem->NativePath()))
        if (const auto bundle = kit::CreateBundleMBS(url))
            if (const auto dictionary = bundle->GetInfoDictionary())
                if (const auto list = dictionary->List())
                    for (int i = 0; i < list->Count(); ++i) {
                        keys << st(list->Key(i));
                        values << st(list->Value(i));
                    }

    bool isApplication = false;
    bool hasFeed = false;
    std::optional<QString> packageType;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (fw::Equals(keys[i], QStringLiteral("CFBundlePackageType"))) {
            packageType = values[i];
            if (fw::Equals(values[i], QStringLiteral("APPL")))
                isApplication = true;
        }
        if (fw::Equals(keys[i], QStringLiteral("CFBundleVersion")))
            Version = values[i];
        if (fw::Equals(keys[i], QStringLiteral("SUFeedURL")))
            hasFeed = true;
    }

    if (!isApplication) {
        fw::MsgBox(AppFolderItem->DisplayName() + Verbaline::StrNotAnApp + u": " +
                   RefusalReason(AppFolderItem, packageType));
        return;
    }
    if (!WritesStayInside(AppFolderItem)) {
        ShowOutsideTheBundle(AppFolderItem);
        return;
    }

    // An updater compares this version with the one it runs: without it
    // there is nothing sound to publish. The version names the zip as it is.
    if (Version.isEmpty()) {
        fw::MsgBox(AppFolderItem->DisplayName() + u": " + Verbaline::StrNoBundleVersion);
        return;
    }
    const QString name = NameOfBundle(AppFolderItem->Name());
    if (!VersionNamesFiles(Version) || !OutputNamesFit(AppFolderItem->Name(), name, Version)) {
        fw::MsgBox(AppFolderItem->DisplayName() + u": " + Verbaline::StrNotAFileNamePart + Version);
        Version.clear();
        return;
    }

    EFFolderName->SetEnabled(true);
    PBChangeMainUrl->SetEnabled(true);
    PBSave->SetEnabled(true);
    FolderPLIST = fw::GetFolderItem(AppFolderItem->AbsolutePath() + u"Contents:Info.plist");
    if (const auto loaded = LoadInfoPlist(FolderPLIST)) {
        EditField2->SetText(loaded->Text());
        infoPlistMark_ = loaded->Mark();
        PrgName = name;
        STNameVersion->SetText(PrgName + u" Version " + Version);
        EFFolderName->SetText(PrgName);
        if (hasFeed)
            EditField2->SetText(PlistEdit::CutFeedKey(EditField2->Text()));
        SetUpInfoPLIST();
        CanChange = true;
    }

    // Install Sparkle.framework beside the application's executable.
    const auto defaultSource = [] {
        return fw::SpecialFolder::Documents()->Child(QStringLiteral("Sparkle.framework"));
    };
    const auto destination = fw::GetFolderItem(AppFolderItem->AbsolutePath() + u"Contents:MacOS:");
    fw::FolderItemRef source;
    int error = 0;
    QString refusal;
    bool copied = false;
    bool alreadyThere = false;
    bool keepLooking = true;
    while (keepLooking) {
        if (Verbaline::SparlkleFolderItemElsewhere && !Verbaline::SparkleFolerPath.isEmpty()) {
            source = fw::GetFolderItem(Verbaline::SparkleFolerPath);
            if (source && fw::Equals(source->AbsolutePath(), defaultSource()->AbsolutePath())) {
                Verbaline::SparlkleFolderItemElsewhere = false;
                App().WritePreferences();
            }
        } else {
            source = defaultSource();
        }
        if (const auto framework = SparkleFrameworkIn(source)) {
            // Checked again at the copy: the folder dialog may have let time pass.
            if (!destination || !destination->LiesWithin(*AppFolderItem)) {
                error = fw::ErrorCode::AccessDenied;
            } else if (const auto there = destination->Child(framework->Name()); there && there->Exists()) {
                // Installed before: the bundle's own copy stays as it is.
                // Anything else there is left alone too, and said to be no
                // framework.
                refusal = NoFrameworkThere(there, *AppFolderItem);
                alreadyThere = refusal.isEmpty();
            } else if (const auto reached = framework->Resolved(); reached && destination->LiesWithin(*reached)) {
                // A copy into itself would never end; said before the search
                // for stray links walks the whole folder.
                refusal = HoldsTheAppMessage(*framework, *reached);
            } else if (const auto stray = framework->FirstStrayLink()) {
                refusal = StrayLinkMessage(*stray);
            } else if (const auto special = framework->FirstSpecialItem()) {
                refusal = SpecialItemMessage(*special);
            } else {
                // A copy that fails removes what it made, and only that.
                framework->CopyFileTo(destination);
                error = framework->LastErrorCode();
            }
            Refresh(true);
            copied = true;
            keepLooking = false;
        } else if (GetPathOfSparkFrame(source)) {
            // Only a real Sparkle.framework is remembered; any other folder
            // is said to be none, and the user is asked again.
            if (const auto picked = SparkleFrameworkIn(source)) {
                Verbaline::SparkleFolerPath = picked->AbsolutePath();
                Verbaline::SparlkleFolderItemElsewhere = true;
                App().WritePreferences();
            } else {
                fw::MsgBox(source->DisplayName() + u": " + Verbaline::StrNotSparkle);
            }
        } else {
            keepLooking = false;
        }
    }

    // A bundle without its framework must not be published: no Save.
    const auto offerNoSave = [this] {
        CanChange = false;
        PBSave->SetEnabled(false);
        PBChangeMainUrl->SetEnabled(false);
        EFFolderName->SetEnabled(false);
    };
    if (!copied) {
        fw::MsgBox(QStringLiteral("Unable to find Sparkle.framework"));
    } else if (alreadyThere) {
        fw::MsgBox(Verbaline::StrSparkleAlereadyThere);
    } else if (!refusal.isEmpty()) {
        fw::MsgBox(refusal);
        offerNoSave();
    } else if (error != 0) {
        fw::MsgBox(Verbaline::StrSparkleCopyFailed +
                   Verbaline::FileErrorText(error, destination ? destination->AbsolutePath() : QString()));
        offerNoSave();
    } else {
        fw::MsgBox(Verbaline::StrSparkleInstallOk);
    }
}

QString MW::st(const std::shared_ptr<kit::CFObjectMBS>& object)
{
    const auto text = std::dynamic_pointer_cast<kit::CFStringMBS>(object);
    return text ? text->Str() : QString();
}

bool MW::GetPathOfSparkFrame(fw::FolderItemRef& folder)
{
    fw::SelectFolderDialog dialog;
    dialog.ActionButtonCaption = QStringLiteral("Ok");
    dialog.Title = Verbaline::StrWhereIsSparkle;
    dialog.PromptText = Verbaline::StrFindSparkle;
    dialog.InitialDirectory = fw::Volume(0)->Child(QStringLiteral("Documents"));
    folder = dialog.ShowModal();
    return folder != nullptr;
}

void MW::EFFolderName_TextChange()
{
    if (CanChange)
        PBUpdate->SetEnabled(true);
}

void MW::PBUpdate_Action()
{
    SetUpInfoPLIST();
    PBUpdate->SetEnabled(false);
}

void MW::SetUpInfoPLIST()
{
    const QString& name = PrgName;
    // The appcast and release notes of a pass are composed with the root URL
    // and folder of the Info.plist written before them, whatever the fields
    // say since.
    if (gEdit != 2 && gEdit != 3) {
        passRoot_ = Verbaline::StrBBB;
        passFolder_ = EFFolderName->Text();
    }
    const QString base = FeedUrls::Base(Verbaline::StrPlistPath, passRoot_, passFolder_);
    const QString feedUrl = FeedUrls::Appcast(base, FileName(name));
    const QString zipUrl = FeedUrls::Zip(base, FileName(name), Version);
    STURLPath->SetText(zipUrl);
    XXXXXXChange = name;
    VVVVVVChange = name + u" Version " + Version;
    DDDDDDChange = FeedUrls::ReleaseNotes(base, FileName(name));
    YYYYYYChange = feedUrl;
    ZZZZZZChange = zipUrl;

    switch (gEdit) {
    case 1:
        // The two new lines end as the file's own lines do.
        EditField1->SetText(PlistEdit::InsertFeedKey(EditField2->Text(), Verbaline::StrPlistKey,
                                                     PlistEdit::FeedLine(feedUrl),
                                                     PlistEdit::LineEnd(EditField2->Text(), fw::EndOfLine())));
        break;
    case 2:
        LLLLLLChange = ZipAppFile(u'_' + Version);
        if (LLLLLLChange.isEmpty()) {
            fw::MsgBox(zipFailure_.isEmpty() ? SparkleModule::StrErrorInCompression
                                             : SparkleModule::StrErrorInCompression + u' ' + zipFailure_);
            // Back to the Info.plist, still shown: the next Save writes it
            // again and retries the zip, rather than saving it as the appcast.
            gEdit = 1;
            break;
        }
        EditField1->SetText(EFXMLMod->Text());
        Refresh(true);
        EditField1->SetText(Documents::Appcast(EditField1->Text(), XXXXXXChange, VVVVVVChange, DDDDDDChange,
                                               YYYYYYChange, ZZZZZZChange, LLLLLLChange));
        break;
    case 3:
        EditField1->SetText(Documents::ReleaseNotes(EFDescription->Text(), name, Version));
        break;
    default:
        break;
    }
}

void MW::UpdateInterface()
{
    const QString base = FeedUrls::Base(Verbaline::StrPlistPath, Verbaline::StrBBB, EFFolderName->Text());
    STURLPath->SetText(FeedUrls::Zip(base, FileName(PrgName), Version));
}

void MW::PBSave_Action()
{
    switch (gEdit) {
    case 1: {
        if (!FolderPLIST)
            return;
        // The Info.plist goes back in its own encoding, and only as a list
        // the bundle can still be read by.
        const QByteArray infoPlist = kit::InfoPlistText::ToFileBytes(EditField1->Text(), infoPlistMark_);
        if (!kit::InfoPlistText::IsDictionary(infoPlist)) {
            fw::MsgBox(Verbaline::StrNotAPropertyList);
            return;
        }
        // A feed URL without a host would send every update check nowhere.
        if (!FeedUrls::RootIsSet(passRoot_)) {
            fw::MsgBox(Verbaline::StrRootUrlFirst);
            return;
        }
        if (!AppFolderItem || !FolderPLIST->LiesWithin(*AppFolderItem)) {
            if (AppFolderItem)
                ShowOutsideTheBundle(AppFolderItem);
            return;
        }
        if (const int code = WriteDocument(FolderPLIST, infoPlist)) {
            ShowWriteError(code, FolderPLIST);
            return;
        }
        gEdit = 2;
        // The folder field shows the folder the written Info.plist names.
        EFFolderName->SetText(passFolder_);
        SetUpInfoPLIST();
        PBUpdate->SetEnabled(false);
        PBChangeMainUrl->SetEnabled(false);
        EFFolderName->SetEnabled(false);
        break;
    }
    case 2: {
        const auto appcast = fw::GetFolderItem(SparkleModule::AppAbsolutePath + PrgName + u".xml");
        if (!appcast)
            return;
        // Only an appcast an updater can read is published; the text stays
        // to be corrected.
        if (!IsWellFormedXml(EditField1->Text())) {
            fw::MsgBox(Verbaline::StrNotXml);
            return;
        }
        // The appcast gives the archive's length: it is published only
        // while the archive is still the one this pass made.
        const auto zip = fw::GetFolderItem(SparkleModule::AppAbsolutePath + ZipFileName(PrgName, Version));
        if (!zip || !archiveMade_ || zip->FileIdentity() != archiveMade_ || fw::Str(zip->Length()) != LLLLLLChange) {
            fw::MsgBox(zip ? zip->Name() + u": " + Verbaline::StrZipChanged : Verbaline::StrZipChanged);
            return;
        }
        // A failed write keeps the appcast on screen, to be saved again.
        if (const int code = WriteDocument(appcast, EditField1->Text())) {
            ShowWriteError(code, appcast);
            return;
        }
        gEdit = 3;
        EditField1->SetText(EFDescription->Text());
        SetUpInfoPLIST();
        PBUpdate->SetEnabled(false);
        break;
    }
    case 3: {
        const auto notes = fw::GetFolderItem(SparkleModule::AppAbsolutePath + u"Description" + PrgName + u".html");
        if (!notes)
            return;
        if (const int code = WriteDocument(notes, EditField1->Text())) {
            ShowWriteError(code, notes);
            return;
        }
        fw::MsgBox(Verbaline::StrAbetterHTML);
        EditField1->SetText(Verbaline::StrNextApp);
        PBSave->SetEnabled(false);
        gEdit = 1;
        PBUpdate->SetEnabled(false);
        break;
    }
    default:
        break;
    }
}

QString MW::ZipAppFile(const QString& suffix)
{
    zipFailure_.clear();
    archiveMade_ = std::nullopt;
    const auto folder = AppFolderItem ? AppFolderItem->Parent() : nullptr;
    // The zip takes the name the enclosure gives, Foo_1.2.3.zip, in place of
    // an earlier zip only: whatever else stands there is the user's, and no
    // archive is made to be refused that name.
    const QString newName = PrgName + suffix + u".zip";
    const auto named = folder ? folder->Child(newName) : nullptr;
    if (!named)
        return QString();
    zipFailure_ = WhatHoldsTheZipName(named);
    if (!zipFailure_.isEmpty())
        return QString();

    const auto zip = fw::GetFolderItem(CompressFile(suffix));
    // Only a file that ditto reports making, at a name where nothing stood
    // before it ran, is the archive (see CompressFile).
    const auto written = zip ? zip->FileIdentity() : std::nullopt;
    if (!written)
        return QString();
    // ditto may take long: what came to the zip's name meanwhile stays too.
    // An earlier archive of that name stays until this one replaces it in
    // one step.
    zipFailure_ = WhatHoldsTheZipName(named);
    if (zipFailure_.isEmpty()) {
        zip->SetNameReplacing(newName);
        if (zip->LastErrorCode() != 0)
            zipFailure_ = Verbaline::FileErrorText(zip->LastErrorCode(), folder->AbsolutePath());
    }
    if (!zipFailure_.isEmpty()) {
        // This run's archive under a working name would be published by nobody.
        if (zip->FileIdentity() == written)
            zip->Delete();
        return QString();
    }
    archiveMade_ = zip->FileIdentity();
    return fw::Str(zip->Length());
}

QString MW::CompressFile(const QString& suffix)
{
    Q_UNUSED(suffix); // the archive takes its final name once it is complete
    const auto folder = AppFolderItem ? AppFolderItem->Parent() : nullptr;
    if (!folder)
        return QString();
    QString p = AppFolderItem->AbsolutePath();
    if (p.endsWith(u':'))
        p.chop(1);

    // ditto writes where nothing stands, so that what it leaves there is
    // this run's: an item already at a working name is left as it is.
    int n = 0;
    for (; n <= kWorkingNames; ++n)
        if (const auto working = folder->Child(AppFolderItem->Name() + WorkingSuffix(n)); working && !working->Exists())
            break;
    if (n > kWorkingNames) {
        zipFailure_ = Verbaline::FileErrorText(fw::ErrorCode::FileInUse);
        return QString();
    }
    const QString archive = AppFolderItem->ShellPath() + WorkingSuffix(n);

    fw::Shell shell;
    shell.Execute(u"/usr/bin/ditto -c -k --rsrc --keepParent " + AppFolderItem->ShellPath() + u' ' + archive);
    // What stands at the working name is this run's archive only when ditto
    // reports success and it is a file: after a failed run, an item there
    // came while ditto ran and is somebody else's, neither renamed nor removed.
    const auto written = fw::GetFolderItem(p + WorkingSuffix(n));
    if (shell.ErrorCode() != 0 || !written || !written->FileIdentity()) {
        zipFailure_ = ArchiverFailure(shell.Result(), folder, AppFolderItem->Name() + WorkingSuffix(n));
        return QString();
    }
    return p + WorkingSuffix(n);
}

// The root URL.

void MW::PBChangeMainUrl_Action()
{
    DlgRootUrlChange().ShowModalWithRootUrl();
    if (DlgRootUrlChange().IsOk) {
        Verbaline::StrBBB = DlgRootUrlChange().EFRoot->Text();
        App().WritePreferences();
        SetUpInfoPLIST();
    }
}
