// A front end of the page organiser for the tests: a model made through
// its constructor export with the director's callbacks connected to a
// recorder, which answers password prompts from a queue and keeps the
// events it received.
#pragma once

#include "pages/exports/pages_exports.h"
#include "tests/abi/abi_support.h"

#include <deque>
#include <string>
#include <vector>

namespace fe {

struct OrganiserEvents {
    std::vector<uint32_t> modelChanged;
    int pagesChanged = 0;
    int thumbnailsChanged = 0;
    // Each prompt as "PasswordPrompt" or "NeedOwnerPasswordPrompt".
    std::vector<std::string> prompts;
    std::vector<std::string> passwordsEntered;
    std::vector<std::string> repairsFailed;
    // Each save progress event as {phase, tick, maximum}.
    std::vector<std::vector<uint32_t>> saveProgress;
    // The answers to the prompts, in order; none left declines.
    std::deque<std::u16string> answers;
};

class Organiser {
public:
    Organiser();
    ~Organiser();
    Organiser(const Organiser&) = delete;
    Organiser& operator=(const Organiser&) = delete;

    void* Handle() const { return m_model; }
    OrganiserEvents& Events() { return m_events; }

    void Open(const std::string& path, const std::u16string& password = u"");
    int32_t PageCount() const;
    void Select(const std::vector<int32_t>& indices);
    // Executes the operation of the code with an IntParameter (or none when
    // withValue is false); the operation's result.
    bool Execute(int32_t code, int32_t value, bool withValue = true);
    void Undo();
    void Redo();
    // A full save, after which the model stands on the written file.
    bool Save(const std::string& path);
    // A copy: the model stays as it was, its undo history included.
    bool SaveCopy(const std::string& path);
    // The TargetIDs of the visible pages, in order.
    std::vector<int32_t> TargetIds() const;
    // The rotation each visible page reports.
    std::vector<int32_t> Rotations() const;

private:
    // What the reader gives for each visible page, in order.
    std::vector<int32_t> EachPage(int32_t (*read)(void*)) const;

    void* m_model;
    OrganiserEvents m_events;
    // The recorder of the model made before this one, which takes the
    // events again when this one goes.
    OrganiserEvents* m_previousEvents;
};

} // namespace fe
