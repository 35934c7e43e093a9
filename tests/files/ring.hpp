#ifndef RING_HPP
#define RING_HPP

#include <cstddef>
#include <utility>
#include <vector>

// A fixed-capacity ring buffer; the oldest element is dropped when full.
template <typename T, std::size_t N>
class Ring {
public:
    typedef T value_type;
    typedef std::size_t size_type;

    Ring() : head_(0), size_(0) {}

    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == N; }
    size_type size() const { return size_; }

    void push(const T& value) {
        data_[(head_ + size_) % N] = value;
        if (size_ < N)
            ++size_;
        else
            head_ = (head_ + 1) % N;
    }

    T pop() {
        T value = data_[head_];
        head_ = (head_ + 1) % N;
        --size_;
        return value;
    }

    T& operator[](size_type i) { return data_[(head_ + i) % N]; }
    const T& operator[](size_type i) const { return data_[(head_ + i) % N]; }

    template <typename F>
    void for_each(F f) const {
        for (size_type i = 0; i != size_; ++i)
            f(data_[(head_ + i) % N]);
    }

private:
    T data_[N];
    size_type head_;        // index of the oldest element
    size_type size_;        // elements held
};  // class Ring

/* Copies the elements of a ring into a vector, oldest first.
   The vector is cleared first. */
template <typename T, std::size_t N>
void copy_out(const Ring<T, N>& ring, std::vector<T>* out)
{
    out->clear();
    out->reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); i++)
        out->push_back(ring[i]);
}

template <typename K, typename V>
std::vector<std::pair<K, V> > zip(const std::vector<K>& keys,
                                  const std::vector<V>& values)
{
    std::vector<std::pair<K, V>> result;
    typename std::vector<K>::const_iterator k = keys.begin();
    typename std::vector<V>::const_iterator v = values.begin();
    while (k != keys.end() && v != values.end()) {
/* column one, inside a block:
 * kept at the margin with -c
 */
        result.push_back(std::make_pair(*k++, *v++));
    }
    return result;
}

inline int sum_all(const int* first, const int* last)
{
    int total = 0;
    while (first != last)
        total += *first++;
    return total;
}

inline void swap_ends(int** pp, int& count)
{
    int* tmp = pp[0];
    pp[0] = pp[count - 1];
    pp[count - 1] = tmp;
    count -= 1;
}

#endif  // RING_HPP
