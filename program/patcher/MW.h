#pragma once
// The main window: the whole user interface of the bundle patcher.
#include "platform/framework/EditField.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/OpenDialog.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"
#include "platform/kit/ByteOrderMark.h"

#include <memory>
#include <optional>
#include <utility>

namespace kit {
class CFObjectMBS;
}

class MW : public fw::Window {
public:
    // The patch's state.
    std::unique_ptr<fw::OpenDialog> DlgGetApp;
    bool CanChange = false;
    QString PrgName;
    fw::FolderItemRef FolderPLIST;
    QString Version;
    QString XXXXXXChange;
    QString VVVVVVChange;
    QString DDDDDDChange;
    QString YYYYYYChange;
    QString ZZZZZZChange;
    qint32 gEdit = 0;
    fw::FolderItemRef AppFolderItem;
    QString LLLLLLChange;

    // Controls, in tab order.
    fw::PushButton* PBOpenApp = nullptr;
    fw::EditField* EditField1 = nullptr;
    fw::StaticText* STNameVersion = nullptr;
    fw::EditField* EFFolderName = nullptr;
    fw::StaticText* STFolderName = nullptr;
    fw::StaticText* STURLPath = nullptr;
    fw::PushButton* PBChangeMainUrl = nullptr;
    fw::EditField* EditField2 = nullptr;
    fw::PushButton* PBUpdate = nullptr;
    fw::PushButton* PBSave = nullptr;
    fw::EditField* EFXMLMod = nullptr;
    fw::EditField* EFDescription = nullptr;

    void PBOpenApp_Action();
    void EFFolderName_TextChange();
    void PBChangeMainUrl_Action();
    void PBUpdate_Action();
    void PBSave_Action();
    void Event_Moved() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Resized() override;
    void Event_Resizing() override;
    QString st(const std::shared_ptr<kit::CFObjectMBS>& object);
    void DoResize();
    void SetUpInfoPLIST();
    void UpdateInterface();
    bool GetPathOfSparkFrame(fw::FolderItemRef& folder);
    QString ZipAppFile(const QString& suffix);
    QString CompressFile(const QString& suffix);

private:
    MW();
    // The root URL and URL folder the Info.plist of this pass was composed
    // with; the appcast of the same pass names the same place.
    QString passRoot_;
    QString passFolder_;
    // The byte-order mark of the loaded Info.plist, which Save 1 writes back.
    kit::ByteOrderMark infoPlistMark_;
    // The archive this pass made, as the appcast describes it.
    std::optional<std::pair<quint64, quint64>> archiveMade_;
    // Why the latest zip was not made, in words; empty when no cause is known.
    QString zipFailure_;
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <class T>
    friend T& fw::Singleton();
};

// The main window, made hidden on first use.
class MW& MW();
