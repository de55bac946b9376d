#pragma once

namespace kit {

// Any Core Foundation object handed out by the kit. Callers test the kind
// with dynamic_pointer_cast; values the program has no use for (numbers,
// booleans, arrays, nested dictionaries, data, dates) stay plain objects.
class CFObjectMBS {
public:
    CFObjectMBS() = default;
    virtual ~CFObjectMBS();

    CFObjectMBS(const CFObjectMBS&) = delete;
    CFObjectMBS& operator=(const CFObjectMBS&) = delete;
};

} // namespace kit
