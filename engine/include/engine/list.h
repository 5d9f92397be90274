#pragma once
// TList: the engine's linked list of shared objects.
//
// Entries may be removed while the list is walked: a removed link keeps the
// link that followed it, so an iterator standing on it moves on to the next
// entry still in the list. Every entity, surface and texture list of the
// engine is one of these.

#include <cstddef>
#include <iterator>
#include <memory>

template <class T>
class TList;

template <class T>
class TLink {
 public:
  // The object held by this link.
  const std::shared_ptr<T>& Value() const { return value_; }
  // True while the link belongs to a list.
  bool InList() const { return list_ != nullptr; }
  // Takes the link out of its list; nothing when it is in none.
  void Remove();
  // Neighbours within the list; null at the ends or when removed.
  std::shared_ptr<TLink> NextLink() const { return list_ ? next_ : nullptr; }
  TLink* PrevLink() const { return list_ ? prev_ : nullptr; }

 private:
  friend class TList<T>;
  std::shared_ptr<T> value_;
  std::shared_ptr<TLink> next_;  // kept after removal so walks can go on
  TLink* prev_ = nullptr;
  TList<T>* list_ = nullptr;
};

template <class T>
class TList {
 public:
  using LinkPtr = std::shared_ptr<TLink<T>>;

  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  ~TList() { Clear(); }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    iterator() = default;
    explicit iterator(LinkPtr link) : link_(std::move(link)) { SkipRemoved(); }
    reference operator*() const { return link_->value_; }
    pointer operator->() const { return &link_->value_; }
    iterator& operator++() {
      link_ = link_->next_;
      SkipRemoved();
      return *this;
    }
    bool operator==(const iterator& o) const { return link_ == o.link_; }
    bool operator!=(const iterator& o) const { return link_ != o.link_; }
    const LinkPtr& link() const { return link_; }

   private:
    void SkipRemoved() {
      while (link_ && !link_->InList()) link_ = link_->next_;
    }
    LinkPtr link_;
  };

  iterator begin() const { return iterator(head_); }
  iterator end() const { return iterator(); }

  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  LinkPtr FirstLink() const { return head_; }
  TLink<T>* LastLink() const { return tail_; }
  std::shared_ptr<T> First() const { return head_ ? head_->value_ : nullptr; }
  std::shared_ptr<T> Last() const { return tail_ ? tail_->value_ : nullptr; }

  LinkPtr AddLast(std::shared_ptr<T> value) { return InsertAfter(tail_, std::move(value)); }
  LinkPtr AddFirst(std::shared_ptr<T> value) { return InsertAfter(nullptr, std::move(value)); }

  // Inserts after `link` (at the front when null); `link` must be in this list.
  LinkPtr InsertAfter(TLink<T>* link, std::shared_ptr<T> value) {
    auto n = std::make_shared<TLink<T>>();
    n->value_ = std::move(value);
    n->list_ = this;
    n->prev_ = link;
    if (link) {
      n->next_ = link->next_;
      link->next_ = n;
    } else {
      n->next_ = head_;
      head_ = n;
    }
    if (n->next_) {
      n->next_->prev_ = n.get();
    } else {
      tail_ = n.get();
    }
    ++count_;
    return n;
  }
  // Inserts before `link` (at the end when null); `link` must be in this list.
  LinkPtr InsertBefore(TLink<T>* link, std::shared_ptr<T> value) {
    return InsertAfter(link ? link->prev_ : tail_, std::move(value));
  }

  // The first link holding `value`, or null.
  LinkPtr FindLink(const T* value) const {
    for (LinkPtr l = head_; l; l = l->next_) {
      if (l->value_.get() == value) return l;
    }
    return nullptr;
  }
  bool Contains(const T* value) const { return FindLink(value) != nullptr; }

  // Removes every link holding `value`; returns how many there were.
  int Remove(const T* value) {
    int removed = 0;
    LinkPtr l = head_;
    while (l) {
      LinkPtr next = l->next_;
      if (l->value_.get() == value) {
        l->Remove();
        ++removed;
      }
      l = next;
    }
    return removed;
  }

  // Empties the list. Iterators standing on its links end their walk.
  void Clear() {
    LinkPtr l = std::move(head_);
    while (l) {  // iterative, so long lists do not recurse on destruction
      LinkPtr next = std::move(l->next_);
      l->list_ = nullptr;
      l->prev_ = nullptr;
      l = std::move(next);
    }
    tail_ = nullptr;
    count_ = 0;
  }

 private:
  friend class TLink<T>;
  LinkPtr head_;
  TLink<T>* tail_ = nullptr;
  int count_ = 0;
};

template <class T>
void TLink<T>::Remove() {
  if (!list_) return;
  TList<T>* list = list_;
  // The list owns this link through its predecessor (or the head): keep it
  // alive until the unlinking is done.
  std::shared_ptr<TLink> self = prev_ ? prev_->next_ : list->head_;
  if (prev_) {
    prev_->next_ = next_;
  } else {
    list->head_ = next_;
  }
  if (next_) {
    next_->prev_ = prev_;
  } else {
    list->tail_ = prev_;
  }
  --list->count_;
  list_ = nullptr;
  prev_ = nullptr;
}
