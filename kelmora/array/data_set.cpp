// The data set interface of kelmora_array: the built-in data set, reading
// one at run time with the reader the build's generator uses (so that both
// take the same numbers from a file), its names, and its values by key.
#include "data_set.hpp"

#include <cstring>
#include <new>
#include <string>

#include "kelmora/props/builtin.hpp"

namespace {

namespace ds = kelmora::dataset;
using kelmora::data::kMaxComponents;

// Constant-initialised: nothing is built or allocated when it is first used.
const kelmora_data_set kBuiltinSet{kelmora::data::kBuiltin, kelmora::data::kBuiltinName,
                                   kelmora::data::kBuiltinComponents, {}, nullptr};

const kelmora_data_set& builtin() { return kBuiltinSet; }

// Null stands for the built-in set, so the getters and the property functions share one default.
const kelmora_data_set& resolved(const kelmora_data_set* d) { return d ? *d : builtin(); }

// Copies at most size - 1 characters and always terminates what it writes: with size 8, an
// 11-character text gives n = 7 and the terminator goes to message[7]. A null buffer or a size of
// 0 means the caller wants no message.
void put_message(const std::string& text, char* message, size_t size) {
    if (!message || size == 0) return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

// A new data set from what the reader made of a file.
int make(bool ok, std::unique_ptr<ds::Contents> contents, const std::string& failure, kelmora_data_set** out,
         char* message, size_t size) {
    // On failure *out is left as it was; only the code and the message report the outcome.
    if (!ok) {
        put_message(failure, message, size);
        return KELMORA_ERROR_DATA_SET;
    }
    auto d = std::make_unique<kelmora_data_set>();
    d->values = contents->values;
    // The name pointers refer to strings inside *contents. Moving the unique_ptr below hands over
    // ownership without moving that object, so they stay valid as long as d->owned lives. They
    // must be taken before the move, which leaves contents null.
    d->name = contents->name.c_str();
    for (std::size_t j = 0; j < contents->components.size(); ++j) d->names[j] = contents->components[j].c_str();
    d->components = d->names;
    d->owned = std::move(contents);
    *out = d.release();
    put_message("", message, size);
    return KELMORA_OK;
}

// The address of value (j, key) in d, or null.
double* find(kelmora::data::DataSet& d, std::int64_t j, const char* key) {
    if (!key) return nullptr;
    // Index -1 selects the constants of the whole set; components count from 0. With count 2, j =
    // 0 and 1 reach the tables, while 2 or -2 gives null.
    if (j == -1) {
        for (const auto& c : ds::kConstantKeys)
            if (std::strcmp(key, c.key) == 0) return &(d.*c.value);
        return nullptr;
    }
    if (j < 0 || j >= d.count) return nullptr;
    for (const auto& c : ds::kComponentKeys)
        if (std::strcmp(key, c.key) == 0) return &(d.*c.table).v[j];
    return nullptr;
}

}  // namespace

namespace kelmora::array {

const data::DataSet& values_of(const kelmora_data_set* d) { return resolved(d).values; }

}  // namespace kelmora::array

extern "C" const kelmora_data_set* kelmora_builtin(void) { return &builtin(); }

extern "C" int kelmora_data_set_read(const char* path, kelmora_data_set** out, char* message, size_t size) {
    if (!path || !out) return KELMORA_ERROR_NULL;
    try {
        auto contents = std::make_unique<ds::Contents>();
        std::string failure;
        // The result is kept in a variable first because make's arguments are evaluated in no
        // fixed order, and contents is moved from among them.
        const bool ok = ds::read(path, *contents, failure);
        return make(ok, std::move(contents), failure, out, message, size);
    } catch (const std::bad_alloc&) {
        put_message(std::string(path) + ": out of memory", message, size);
        return KELMORA_ERROR_DATA_SET;
    }
}

extern "C" int kelmora_data_set_parse(const char* text, size_t length, kelmora_data_set** out, char* message,
                                      size_t size) {
    // A null text is accepted when length is 0 and is then parsed as empty input.
    if ((!text && length > 0) || !out) return KELMORA_ERROR_NULL;
    try {
        auto contents = std::make_unique<ds::Contents>();
        std::string failure;
        const bool ok = ds::parse(std::string_view(text ? text : "", length), "(text)", *contents, failure);
        return make(ok, std::move(contents), failure, out, message, size);
    } catch (const std::bad_alloc&) {
        put_message("(text): out of memory", message, size);
        return KELMORA_ERROR_DATA_SET;
    }
}

extern "C" void kelmora_data_set_free(kelmora_data_set* d) {
    // The built-in set is a static object, recognised by its address and never deleted. Deleting
    // any other set also destroys its owned contents, which ends the life of the name pointers
    // handed out for it.
    if (d && d != &builtin()) delete d;
}

extern "C" const char* kelmora_data_set_name(const kelmora_data_set* d) { return resolved(d).name; }

extern "C" int64_t kelmora_component_count(const kelmora_data_set* d) { return resolved(d).values.count; }

extern "C" const char* kelmora_component_name(const kelmora_data_set* d, int64_t j) {
    const kelmora_data_set& r = resolved(d);
    return j >= 0 && j < r.values.count ? r.components[j] : nullptr;
}

extern "C" int kelmora_data_set_get(const kelmora_data_set* d, int64_t j, const char* key, double* value) {
    if (!value) return KELMORA_ERROR_NULL;
    // The cast lets reading share find with the setter; the value is only read through the
    // pointer, so the constant built-in set is not modified.
    const double* v = find(const_cast<kelmora::data::DataSet&>(resolved(d).values), j, key);
    if (!v) return KELMORA_ERROR_KEY;
    *value = *v;
    return KELMORA_OK;
}

extern "C" int kelmora_data_set_set(kelmora_data_set* d, int64_t j, const char* key, double value) {
    // Unlike in the getters, null does not select the built-in set here: that set is constant and
    // shared by every caller that passes null.
    if (!d || d == &builtin()) return KELMORA_ERROR_NULL;
    double* v = find(d->values, j, key);
    if (!v) return KELMORA_ERROR_KEY;
    *v = value;
    return KELMORA_OK;
}
