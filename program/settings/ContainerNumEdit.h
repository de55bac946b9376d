#pragma once
// A titled numeric field with step arrows and a unit label, placed like one
// control. It sizes itself to its content; the owner places it.
#include "program/settings/EditNum.h"
#include "platform/framework/ContainerControl.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/UpDownArrows.h"

class ContainerNumEdit : public fw::ContainerControl {
public:
    ContainerNumEdit(fw::Window& window, const QString& name, int left, int top, int width, int height);

    qint32 TextAlignment = 0; // 0 left, 1 centred, 2 right
    qint32 TextFieldWidth = 90;
    qint32 Layout = 0; // 0 title above the row, 1 all in one row
    bool PaintRect = false;

    EditNum* EF = nullptr;
    fw::UpDownArrows* UpDownArrows1 = nullptr;
    fw::StaticText* CTTitle = nullptr;
    fw::StaticText* CTUnit = nullptr;

    void EF_ValueChange();
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void Event_Paint(fw::Graphics& g) override;
    void Event_Activate() override { Resize(); }
    void Event_Resized() override { Resize(); }
    void Event_Resizing() override { Resize(); }
    void Event_Restore() override { Resize(); }
    // Lays the members out and sizes the box; never moves the box itself.
    void Resize();

private:
    void CreateControls();
    void _CreateControls0();
};
