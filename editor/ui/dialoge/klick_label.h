// A label that reports clicks: the key-combination text and the logo preview.
#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace pagora {

class KlickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void geklickt();

 protected:
  void mouseReleaseEvent(QMouseEvent* ereignis) override {
    if (ereignis->button() == Qt::LeftButton && rect().contains(ereignis->position().toPoint())) {
      emit geklickt();
    }
    QLabel::mouseReleaseEvent(ereignis);
  }
};

}  // namespace pagora
