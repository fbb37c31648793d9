// The annotations of a PDF page holder: read-only views of the page's
// annotations as the editing engine describes them (links, comments and
// the rest), and the writers that add, change and remove comments through
// the engine. An annotation keeps a plain back pointer to its holder and
// tests it against the live holders before following it.
#pragma once

#include "engines/pageedit/pageedit.h"
#include "foundation/memory_size.h"
#include "interop/color.h"
#include "interop/datetime.h"
#include "interop/geometry.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Pdf::Pages {

class IPageHolder;
class PdfPageHolder;

namespace Plumbing {

enum AnnotationType : int32_t {
    AnnotationTypeAnnotation = 0,
    AnnotationTypeLink = 1,
    AnnotationTypeURILink = 2,
    AnnotationTypeGoToLink = 3,
    AnnotationTypeComment = 4,
    AnnotationTypeHighlightComment = 5,
    AnnotationTypeStrikeOutComment = 6,
    AnnotationTypeUnderlineComment = 7,
    AnnotationTypeTextComment = 8,
};

enum AnnotationBorderStyle : int32_t {
    AnnotationBorderNone = 0,
    AnnotationBorderRectangle = 1,
    AnnotationBorderUnderline = 2,
};

class Annotation;
using AnnotationSmartPtr = std::shared_ptr<Annotation>;
using AnnotationsCollection = std::vector<AnnotationSmartPtr>;

class Annotation : public MemorySized {
public:
    Annotation() = default;
    explicit Annotation(PdfPageHolder* holder) : m_holder(holder) {}

    bool IsActive() const { return !m_hidden; }
    // The model's own pointer to the holder; empty when the holder or its
    // model is gone.
    std::shared_ptr<IPageHolder> GetIPageHolder() const;
    Interop::Color GetColor() const { return m_color; }
    const std::wstring& GetText() const { return m_text; }
    Interop::DateTime GetModificationDate() const { return m_modificationDate; }
    int32_t GetObjectType() const { return m_objectType; }
    double GetLineWidth() const { return m_lineWidth; }
    int32_t GetBorderStyle() const { return m_borderStyle; }
    Interop::RectangleF GetRectangle() const { return m_rectangle; }
    // The rectangle on a canvas of PDF units, the page turned as it shows;
    // "DontUsePageHolderAfterClose" without a live holder.
    Interop::RectangleF GetCanvasRectangle(const Interop::RectangleF& canvas) const;
    // The border on a device context's surface, in the annotation's colour:
    // the outline of `area` (device units), or for an underline the edge
    // under the text as the holder's page turns. A null context or a
    // border style of none draws nothing.
    void Draw(void* deviceContext, const Interop::RectangleF& area) const;
    virtual std::wstring ToString();
    uint32_t CalcMemorySize() override;

    pageedit::AnnotationHandle GetEngineHandle() const { return m_engineHandle; }
    AnnotationsCollection& GetReplies() { return m_replies; }
    AnnotationsCollection& GetRelated() { return m_related; }

    // Filled by the reader.
    void Fill(const pageedit::AnnotationRecord& record);
    void SetText(const std::wstring& text) { m_text = text; }
    void SetModificationDate(const Interop::DateTime& date) { m_modificationDate = date; }

protected:
    Annotation(PdfPageHolder* holder, AnnotationType type) : m_holder(holder), m_objectType(type) {}
    // The holder when it is still live; null otherwise.
    PdfPageHolder* LiveHolder() const;
    uint32_t SizeWithChildren(uint32_t own);

private:
    pageedit::AnnotationHandle m_engineHandle = 0;
    PdfPageHolder* m_holder = nullptr;
    int32_t m_objectType = AnnotationTypeAnnotation;
    double m_lineWidth = 0.0;
    int32_t m_borderStyle = AnnotationBorderNone;
    Interop::Color m_color;
    bool m_hidden = false;
    std::wstring m_text;
    Interop::RectangleF m_rectangle;
    Interop::DateTime m_modificationDate;
    AnnotationsCollection m_replies;
    AnnotationsCollection m_related;
};

// Each class of the family: its constructors and DynamicCast, a run-time
// type test (a HighlightComment casts to Comment too).
template <class Self, class Base, AnnotationType Type>
class AnnotationKind : public Base {
public:
    AnnotationKind() : Base(nullptr, Type) {}
    explicit AnnotationKind(PdfPageHolder* holder) : Base(holder, Type) {}
    static std::shared_ptr<Self> DynamicCast(AnnotationSmartPtr annotation)
    {
        return std::dynamic_pointer_cast<Self>(annotation);
    }

protected:
    AnnotationKind(PdfPageHolder* holder, AnnotationType type) : Base(holder, type) {}
};

class Link : public AnnotationKind<Link, Annotation, AnnotationTypeLink> {
public:
    using AnnotationKind::AnnotationKind;
};

class URILink : public AnnotationKind<URILink, Link, AnnotationTypeURILink> {
public:
    using AnnotationKind::AnnotationKind;
    const std::wstring& GetURI() const { return m_uri; }
    void SetURI(const std::wstring& uri);
    // Navigational schemes only (http, https, ftp, news, www., mailto):
    // javascript:, file:, a relative or empty URI are unsafe. The URI is
    // data: nothing here opens it.
    bool GetIsSafe();
    uint32_t CalcMemorySize() override { return SizeWithChildren(280); }

private:
    std::wstring m_uri;
    bool m_verdictComputed = false;
    bool m_safe = false;
};

class GoToLink : public AnnotationKind<GoToLink, Link, AnnotationTypeGoToLink> {
public:
    using AnnotationKind::AnnotationKind;
    // The visible index of the page the link goes to; -1 without a live
    // holder, or while that page is hidden.
    int32_t GetIndex() const;
    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t target) { m_target = target; }
    uint32_t CalcMemorySize() override { return SizeWithChildren(248); }

private:
    int32_t m_target = -1;
};

class Comment : public AnnotationKind<Comment, Annotation, AnnotationTypeComment> {
public:
    using AnnotationKind::AnnotationKind;
    const std::wstring& GetLabel() const { return m_label; }
    Interop::DateTime GetCreationDate() const { return m_creationDate; }
    const std::vector<Interop::PointF>& GetLocation() const { return m_location; }
    AnnotationsCollection& GetChildren() { return GetReplies(); }
    int32_t GetCount() { return static_cast<int32_t>(GetReplies().size()); }

    void SetLabel(const std::wstring& label) { m_label = label; }
    void SetCreationDate(const Interop::DateTime& date) { m_creationDate = date; }
    void SetLocation(std::vector<Interop::PointF> location) { m_location = std::move(location); }

private:
    std::wstring m_label;
    Interop::DateTime m_creationDate;
    std::vector<Interop::PointF> m_location;
};

using CommentSmartPtr = std::shared_ptr<Comment>;
using LinkSmartPtr = std::shared_ptr<Link>;

// The four kinds share one text form: their replies' texts, or their own
// label, text and date when no reply has one.
template <class Self, AnnotationType Type>
class CommentKind : public AnnotationKind<Self, Comment, Type> {
public:
    using AnnotationKind<Self, Comment, Type>::AnnotationKind;
    std::wstring ToString() override;
};

class HighlightComment : public CommentKind<HighlightComment, AnnotationTypeHighlightComment> {
public:
    using CommentKind::CommentKind;
};
class StrikeOutComment : public CommentKind<StrikeOutComment, AnnotationTypeStrikeOutComment> {
public:
    using CommentKind::CommentKind;
};
class UnderlineComment : public CommentKind<UnderlineComment, AnnotationTypeUnderlineComment> {
public:
    using CommentKind::CommentKind;
};
class TextComment : public CommentKind<TextComment, AnnotationTypeTextComment> {
public:
    using CommentKind::CommentKind;
};

using CommentsCollection = std::vector<CommentSmartPtr>;
using LinksCollection = std::vector<LinkSmartPtr>;
using HighlightCommentsCollection = std::vector<std::shared_ptr<HighlightComment>>;
using StrikeOutCommentsCollection = std::vector<std::shared_ptr<StrikeOutComment>>;
using UnderlineCommentsCollection = std::vector<std::shared_ptr<UnderlineComment>>;
using TextCommentsCollection = std::vector<std::shared_ptr<TextComment>>;

// ------------------------------------------------------------------ reader

// The page's annotations (empty when its document is closed or the page
// has none).
void LoadPageAnnotations(PdfPageHolder& holder, AnnotationsCollection& annotations);
// One engine record as an object of its class; empty for a link without a
// usable destination or URI.
AnnotationSmartPtr CreateAnnotationObject(PdfPageHolder& holder, const pageedit::AnnotationRecord& record);

// ----------------------------------------------------------------- writers

// The engine's quadrilateral of four points (all 0 for another number).
pageedit::QuadPoints QuadPointsOf(const std::vector<Interop::PointF>& points);

// Adds a comment of the kind (5 highlight, 6 strike-out, 7 underline,
// 8 text); empty, and nothing changed, when the engine refuses.
AnnotationSmartPtr AddPageAnnotation(PdfPageHolder& holder, AnnotationType kind,
                                     const std::vector<Interop::PointF>& points, const Interop::Color& color,
                                     const std::wstring& title, const std::wstring& content);
// A text reply to the parent, appended to its replies.
AnnotationSmartPtr AddTextAnnotation(PdfPageHolder& holder, const CommentSmartPtr& parent, const std::wstring& title,
                                     const std::wstring& content);
// Removes the comment with its replies and related annotations; the
// comment leaves the replies of the holder's comments whatever the engine
// said.
bool DeletePageAnnotation(PdfPageHolder& holder, const CommentSmartPtr& comment);
bool ModifyPageAnnotation(PdfPageHolder& holder, const CommentSmartPtr& comment,
                          const std::vector<Interop::PointF>& points, const Interop::Color& color,
                          const std::wstring& title, const std::wstring& content);

} // namespace Plumbing
} // namespace NorvaFramework::Model::Pdf::Pages

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::Annotation);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::Link);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::URILink);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::GoToLink);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::Comment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::HighlightComment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::StrikeOutComment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::UnderlineComment);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::TextComment);
