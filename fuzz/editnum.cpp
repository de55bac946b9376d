// The numeric field's text-change handling with any text and any limits:
// every change comes to rest on its own, well inside the framework's cap on
// nesting, and leaves the field holding the text it last accepted.
#include "FuzzSupport.h"

#include "program/settings/EditNum.h"
#include "platform/framework/Window.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "numeric field: %s\n", what);
        abort();
    }
}

class HostWindow : public fw::Window {
public:
    HostWindow() : fw::Window(fw::Window::Design{}) {}
    EditNum* MakeField() { return Add<EditNum>(QStringLiteral("EF"), 10, 10, 90, 22); }
};

QString Take(FuzzedDataProvider& in, size_t max) { return QString::fromStdString(in.ConsumeRandomLengthString(max)); }

double TakeLimit(FuzzedDataProvider& in)
{
    // Mostly ordinary numbers, sometimes anything a double can hold.
    return in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                            : double(in.ConsumeIntegralInRange<int>(-1000, 1000)) / 4;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartQtOffscreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    HostWindow window;
    EditNum* ef = window.MakeField();
    int depth = 0;
    int deepest = 0;
    ef->TextChange = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        ef->Event_TextChange();
        --depth;
    };
    // Limits and values are anything; the pattern is one that shows numbers
    // the field accepts (whole ones for a whole-number field), as every
    // field of the program's has.
    static const QString decimalFormats[] = {QStringLiteral("###.0"), QStringLiteral("###.00"), QStringLiteral("0.000"),
                                             QStringLiteral("#"), QStringLiteral("0")};
    static const QString wholeFormats[] = {QStringLiteral("#"), QStringLiteral("0"), QStringLiteral("###")};
    ef->HasMinimum = in.ConsumeBool();
    ef->HasMaximum = in.ConsumeBool();
    ef->OnlyInteger = in.ConsumeBool();
    ef->SilentMode = in.ConsumeBool();
    ef->Langage = in.ConsumeIntegralInRange<int>(0, 2);
    ef->MinValue = TakeLimit(in);
    ef->MaxValue = TakeLimit(in);
    ef->Value = TakeLimit(in);
    ef->formatStr = ef->OnlyInteger ? wholeFormats[in.ConsumeIntegralInRange<int>(0, 2)]
                                    : decimalFormats[in.ConsumeIntegralInRange<int>(0, 4)];
    ef->InitField();

    while (in.remaining_bytes() > 0) {
        const int how = in.ConsumeIntegralInRange<int>(0, 3);
        deepest = 0;
        if (how == 0)
            ef->Set(in.ConsumeIntegral<qint32>());
        else if (how == 1)
            ef->Set(TakeLimit(in));
        else if (how == 2)
            ef->SetText(Take(in, 24));
        else
            ef->Type(Take(in, 24), in.ConsumeIntegralInRange<int>(-1, 30));
        Check(deepest < fw::EditField::kMaxNesting, "a change did not come to rest on its own");
        if (how >= 2)
            Check(ef->LastOkStr == ef->Text(), "the field does not hold the text it accepted");
    }
    return 0;
}
