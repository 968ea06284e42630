#pragma once

#include <QMainWindow>
#include <QPoint>

#include "SearchUtils.h"
#include "ui_Vantari.h"

class DeviceDelegate;
class DeviceModel;
class QMovie;
class QThread;
class QTranslator;

// The one window of the program: the device table and everything the operator does to the devices.
class Vantari final : public QMainWindow
{
    Q_OBJECT

public:
    explicit Vantari(QWidget *parent = nullptr);
    ~Vantari() override;

    // The address the logo button opens.
    static const char *const kWebSite;

signals:
    void search(QString address, int protocol);

public slots:
    // 0 English, 1 Chinese; any other value keeps the translation in force.
    void languageChange(int language);

private slots:
    void on_enBtn_clicked();
    void on_zhBtn_clicked();
    void on_btn_min_clicked();
    void on_btn_close_clicked();
    void on_btn_logo_clicked();
    void on_SearchBtn_clicked();
    void setTabelToShowList();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void configureTable();
    void startSearchThread();

    QTranslator *translator = nullptr;
    Ui_VantariClass ui;
    DeviceModel *deviceModel = nullptr;
    DeviceDelegate *deviceDelegate = nullptr;
    SearchUtils searchUtils;
    QStringList searchResults;
    QThread *searchThread = nullptr;
    QMovie *loadingMovie = nullptr;
    QPoint windowPos;
    QPoint pressPos;
    QPoint dragOffset;
};
