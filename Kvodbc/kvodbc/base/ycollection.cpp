/*
 * Stores object pointers in a block of slots addressed from a chosen lower bound, and walks them
 * through a separate iterator object. A walk starts with First, continues with Next and ends when
 * Current is the null object; printing and comparing are built on that walk. The base array sets
 * and empties slots in place, the list keeps its entries packed and grows on demand, and the queue
 * adds deletion of what it holds. The list uses count_ as its next free position, so count_ must
 * stay in step with the slots.
 */
#include "ycollection.h"

#include <limits>
#include <new>

YIterator::YIterator() : collection_(nullptr), current_(YNull()), index_(-1) {}

Y_DEFINE_CLASS(YIterator, "YObject", 10)

std::ostream& YIterator::printOn(std::ostream& os) const
{
    os << "Interator for collection of type '";
    if (collection_)
        os << collection_->isA().Name();
    return os << "'" << std::endl;
}

bool YIterator::isEqual(const YObject& other) const
{
    if (other.ClassNumber() != 10)
        return false;
    return static_cast<const YIterator&>(other).index_ == index_;
}

std::ostream& YCollection::printOn(std::ostream& os) const
{
    const char* name = isA().Name();
    os << "-- collection of type " << name << " --" << std::endl;
    YIterator it;
    for (First(it); !YIsNull(it.Current()); Next(it)) {
        it.Current()->printOn(os);
        os << std::endl;
    }
    return os << "-- end of collection of type " << name << " --" << std::endl;
}

bool YCollection::isEqual(const YObject& other) const
{
    if (other.IsNullObject())
        return false;
    // Only collections carry a First/Next walk; anything else compares unequal.
    switch (other.ClassNumber()) {
    case 11: case 13: case 14: case 220: break;
    default: return false;
    }
    const auto& rhs = static_cast<const YCollection&>(other);
    YIterator mine, theirs;
    First(mine);
    rhs.First(theirs);
    while (!YIsNull(mine.Current())) {
        YObject* a = mine.Current();
        YObject* b = theirs.Current();
        if (YIsNull(b) || a->ClassNumber() != b->ClassNumber() || !a->isEqual(*b))
            return false;
        Next(mine);
        rhs.Next(theirs);
    }
    return true;
}

YArray::YArray(int16_t upper) { Init(0, upper); }

YArray::YArray(int16_t lower, int16_t upper) { Init(lower, upper); }

void YArray::Init(int16_t lower, int16_t upper)
{
    lower_ = lower;
    upper_ = upper;
    count_ = 0;
    slots_ = nullptr;
    // The span must fit the 16-bit capacity_: -5 to 5 gives 11 slots, while -32768 to 32767 gives
    // 65536 and is refused.
    int span = int(upper) - int(lower) + 1;
    if (span > 0 && span <= std::numeric_limits<uint16_t>::max())
        slots_ = new (std::nothrow) YObject*[span];
    if (!slots_) {
        // A refused span or failed allocation leaves a valid empty array whose bounds 0 and -1
        // admit no index.
        lower_ = 0;
        upper_ = -1;
        capacity_ = 0;
        return;
    }
    capacity_ = static_cast<uint16_t>(span);
    for (int i = 0; i < span; ++i)
        slots_[i] = YNull();
}

YArray::~YArray() { delete[] slots_; }

Y_DEFINE_CLASS(YArray, "YCollection", 11)

bool YArray::AddAt(YObject* object, int16_t index)
{
    if (!InBounds(index))
        return false;
    YObject*& slot = slots_[index - lower_];
    if (!YIsNull(slot))
        --count_; // the slot's old entry is replaced, so it no longer counts
    slot = object ? object : YNull();
    if (!YIsNull(slot))
        ++count_;
    return true;
}

// Leaves a gap, so later entries keep their index; the object goes back to the caller undeleted.
YObject* YArray::RemoveAt(int16_t index)
{
    if (!InBounds(index))
        return YNull();
    YObject* taken = slots_[index - lower_];
    slots_[index - lower_] = YNull();
    if (!YIsNull(taken))
        --count_;
    return taken;
}

YObject* YArray::At(int16_t index) const
{
    return InBounds(index) ? slots_[index - lower_] : YNull();
}

bool YArray::Reallocate(int16_t newUpper)
{
    int span = int(newUpper) - int(lower_) + 1;
    if (span <= 0 || span > std::numeric_limits<uint16_t>::max())
        return false;
    // The new block is complete before the old one is freed, so a failed allocation leaves the
    // array unchanged.
    auto* fresh = new (std::nothrow) YObject*[span];
    if (!fresh)
        return false;
    for (int i = 0; i < span; ++i)
        fresh[i] = i < capacity_ ? slots_[i] : YNull();
    delete[] slots_;
    slots_ = fresh;
    upper_ = newUpper;
    capacity_ = static_cast<uint16_t>(span);
    return true;
}

void YArray::First(YIterator& it) const
{
    it.collection_ = this;
    if (count_ != 0) {
        it.index_ = lower_;
        it.current_ = slots_[0];
    } else {
        it.index_ = static_cast<int16_t>(lower_ - 1);
        it.current_ = YNull();
    }
}

void YArray::Next(YIterator& it) const
{
    it.collection_ = this;
    // The sum is done in int so that an index of 32767 does not wrap. Past the end the iterator
    // returns to just before lower_, so another Next would start over.
    if (int(it.index_) + 1 > int(upper_) || capacity_ == 0) {
        it.index_ = static_cast<int16_t>(lower_ - 1);
        it.current_ = YNull();
    } else {
        ++it.index_;
        it.current_ = slots_[it.index_ - lower_];
    }
}

YList::YList(int16_t lower, int16_t upper, int16_t growBy) : YArray(lower, upper), growBy_(growBy) {}

Y_DEFINE_CLASS(YList, "YArray", 13)

bool YList::Add(YObject* object)
{
    // A full list raises its upper bound: upper_ 3 with growBy_ 4 becomes 7, or eight slots
    // counted from 0. A list whose first allocation failed has count_ and capacity_ both 0 and
    // gets its slots here as well.
    if (count_ == capacity_) {
        // The 16-bit upper bound stops at its limit instead of wrapping.
        int grown = int(upper_) + (growBy_ > 0 ? growBy_ : 1);
        if (grown > std::numeric_limits<int16_t>::max())
            grown = std::numeric_limits<int16_t>::max();
        if (grown <= upper_ || !Reallocate(static_cast<int16_t>(grown)))
            return false;
    }
    // A null pointer is stored as the null object yet still counted, so it takes up a position.
    slots_[count_] = object ? object : YNull();
    ++count_;
    return true;
}

YObject* YList::RemoveAt(int16_t index)
{
    if (capacity_ == 0 || index < lower_ || int(index) >= int(lower_) + int(count_))
        return YNull();
    // With the count lowered first, the loop ends by copying the last old entry: removing B from
    // A, B, C moves C down and then clears the third slot.
    --count_;
    int pos = index - lower_;
    YObject* taken = slots_[pos];
    for (int i = pos; i < int(count_); ++i)
        slots_[i] = slots_[i + 1];
    slots_[count_] = YNull();
    return taken;
}

int16_t YList::IndexOf(const YObject* object) const
{
    for (int i = 0; i < int(count_); ++i)
        if (slots_[i] == object)
            return static_cast<int16_t>(lower_ + i);
    return -1;
}

YQueue::YQueue(int16_t initialSize, int16_t growBy) : YList(0, initialSize, growBy) {}

// Emptying happens here because by the time ~YArray runs, RemoveAt no longer resolves to the
// packing YList version.
YQueue::~YQueue() { Clear(true); }

Y_DEFINE_CLASS(YQueue, "YList", 14)

void YQueue::Clear(bool deleteObjects)
{
    while (count_ > 0) {
        YObject* taken = RemoveAt(lower_);
        if (deleteObjects && !YIsNull(taken))
            delete taken;
    }
}
