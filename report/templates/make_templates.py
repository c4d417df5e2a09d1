# Writes the built-in report templates (*.fr3) of this folder.
import os
from xml.sax.saxutils import quoteattr, escape
OUT = os.path.dirname(os.path.abspath(__file__))

def n(v): return ('%.12g' % v)

class T:
    def __init__(s, name, title=''): s.name=name; s.title=title; s.vars=[]; s.pages=[]
    def page(s, name='Page1', landscape=False):
        p={'name':name,'land':landscape,'bands':[]}; s.pages.append(p); return p
def band(p, typ, name, h, ds=None, visible=True):
    b={'type':typ,'name':name,'h':h,'ds':ds,'vis':visible,'items':[]}; p['bands'].append(b); return b
cnt=[0]
def memo(b, x, y, w, h, text, size=9, style='', align='left', valign='top', frame='', stretch=None, wrap=True, maxlen=0, name=None, blank=False):
    cnt[0]+=1
    b['items'].append(('Memo', dict(name=name or 'Memo%d'%cnt[0], left=x, top=y, width=w, height=h, text=text, size=size, style=style, align=align, valign=valign, frame=frame, stretch=stretch, wrap=wrap, maxlen=maxlen, blank=blank)))
def line(b, x, y, w, h, lw=0.3):
    cnt[0]+=1
    b['items'].append(('Line', dict(name='Line%d'%cnt[0], left=x, top=y, width=w, height=h, lw=lw)))

def write(t, fn):
    o=['<?xml version="1.0" encoding="UTF-8"?>','<VestlnReport version="1" name=%s%s>'%(quoteattr(t.name), ' title=%s'%quoteattr(t.title) if t.title else '')]
    if t.vars:
        o.append(' <Variables>')
        for k,v in t.vars: o.append('  <Variable name=%s value=%s/>'%(quoteattr(k),quoteattr(v)))
        o.append(' </Variables>')
    for p in t.pages:
        o.append(' <Page name=%s paperWidth="210" paperHeight="297" orientation="%s" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10">'%(quoteattr(p['name']), 'landscape' if p['land'] else 'portrait'))
        for b in p['bands']:
            a='type="%s" name=%s height="%s"'%(b['type'],quoteattr(b['name']),n(b['h']))
            if not b['vis']: a+=' visible="0"'
            if b['ds']: a+=' dataSet=%s'%quoteattr(b['ds'])
            o.append('  <Band %s>'%a)
            for kind,d in b['items']:
                a='name=%s left="%s" top="%s" width="%s" height="%s"'%(quoteattr(d['name']),n(d['left']),n(d['top']),n(d['width']),n(d['height']))
                if kind=='Line':
                    o.append('   <Line %s lineWidth="%s"/>'%(a,n(d['lw']))); continue
                a+=' font="DejaVu Sans" size="%s"'%n(d['size'])
                if d['style']: a+=' style="%s"'%d['style']
                a+=' align="%s" valign="%s"'%(d['align'],d['valign'])
                if d['frame']: a+=' frame="%s" frameWidth="0.2"'%d['frame']
                if not d['wrap']: a+=' wordWrap="0"'
                if d['stretch']: a+=' stretch="%s"'%d['stretch']
                if d['maxlen']: a+=' maxLength="%d"'%d['maxlen']
                if d['blank']: a+=' blankWhenNoData="1"'
                txt=escape(d['text']).replace('\r','&#13;')
                o.append('   <Memo %s>%s</Memo>'%(a,txt))
            o.append('  </Band>')
        o.append(' </Page>')
    o.append('</VestlnReport>')
    open(os.path.join(OUT,fn),'w',encoding='utf-8').write('\n'.join(o)+'\n')

def table(b, cols, y, h, size=8, style='', align='left', stretch=None, valign='top', blank=()):
    x=0
    for w,text in cols:
        memo(b, x, y, w, h, text, size=size, style=style, align=align, valign=valign, frame='LTRB', stretch=stretch, blank=text in blank)
        x+=w
    return x

def footer(p):
    f=band(p,'PageFooter','PageFooter1',7)
    W = 277 if p['land'] else 190
    memo(f, W-70, 1, 70, 5, 'Страница [Page] из [TotalPages]', size=8, align='right')

# --- list of instruments
t=T('frxReport_SpisSI','[NameList]'); p=t.page(landscape=True)
b=band(p,'ReportTitle','ReportTitle1',16)
memo(b,0,0,277,6,'[NAZVAMest]',size=11,style='b',align='center')
memo(b,0,7,277,7,'[NameList]',size=11,style='b',align='center',stretch='actual')
cols=[(10,'№'),(50,'Наименование СИ'),(30,'Тип'),(25,'Заводской номер'),(22,'Инвентарный номер'),(20,'Паспорт'),(20,'Дата изготовления'),(20,'Дата поверки'),(14,'Период, мес.'),(20,'Дата ремонта'),(26,'Диапазон измерений'),(20,'Единица измерения')]
h=band(p,'Header','Header1',10)
table(h,cols,0,10,size=7,style='b',align='center',valign='center')
m=band(p,'MasterData','MasterData1',5,ds='SI')
table(m,[(10,'[Line]'),(50,'[SI."Naim_SI"]'),(30,'[SI."Tip_SI"]'),(25,'[SI."ZAV_NOM"]'),(22,'[SI."INV_NOM"]'),(20,'[SI."PASPORT"]'),(20,'[SI."DAT_IZG"]'),(20,'[SI."DAT_POV"]'),(14,'[SI."PERIOD"]'),(20,'[SI."DAT_REM"]'),(26,'[SI."N_predel"] - [SI."V_predel"]'),(20,'[SI."Ed_Izm"]')],0,5,size=8,stretch='max',blank=('[SI."N_predel"] - [SI."V_predel"]',))
d=band(p,'DetailData','DetailData1',5,ds='PovSpis',visible=False)
memo(d,10,0,267,5,'Поверки: [PovSpis."Dat_Pov1"] [PovSpis."Zakl_Pov1"]   [PovSpis."Dat_Pov2"] [PovSpis."Zakl_Pov2"]   [PovSpis."Dat_Pov3"] [PovSpis."Zakl_Pov3"]',size=7,frame='LRB',stretch='actual')
d=band(p,'DetailData','DetailData2',5,ds='RemSpis',visible=False)
memo(d,10,0,267,5,'Ремонт: [RemSpis."Dat_Rem"]  [RemSpis."Mest_Rem"]  [RemSpis."Prich_Rem"]  [RemSpis."Opis_Rem"]  [RemSpis."Stoim_Rem"]',size=7,frame='LRB',stretch='actual')
s=band(p,'ReportSummary','ReportSummary1',14)
memo(s,0,6,200,6,'Составил: ______________________ [FIOUser]',size=9)
footer(p); write(t,'spis.fr3')

# --- instrument card
t=T('frxReport_KartSI','Карточка средства измерения'); p=t.page()
b=band(p,'ReportTitle','ReportTitle1',12)
memo(b,0,0,190,8,'КАРТОЧКА СРЕДСТВА ИЗМЕРЕНИЯ',size=13,style='b',align='center')
m=band(p,'MasterData','MasterData1',62,ds='SI')
rows=[('Наименование','[SI."Naim_SI"]',10),('Тип','[SI."Tip_SI"]',6),('Заводской номер','[SI."ZAV_NOM"]',6),('Инвентарный номер','[SI."INV_NOM"]',6),('Паспорт','[SI."PASPORT"]',6),('Изготовитель','[SI."Mest_Izg"]',6),('Дата ввода в эксплуатацию','[SI."DAT_EXPL"]',6),('Межповерочный интервал, мес.','[SI."PERIOD"]',6),('Примечание','[SI."PRIM"]',6)]
y=0
for i,(lab,val,hh) in enumerate(rows):
    memo(m,0,y,72,hh,lab+':',size=9,style='b')
    memo(m,72,y,118,hh,val,size=9,frame='B',stretch='actual' if i==len(rows)-1 else None)
    y+=hh+0.5
hz=band(p,'Header','Header1',13)
memo(hz,0,1,190,6,'Диапазоны измерений',size=10,style='b')
table(hz,[(60,'Измеряемый параметр'),(30,'Нижний предел'),(30,'Верхний предел'),(35,'Единица измерения'),(35,'Класс точности')],7,6,size=8,style='b',align='center')
d=band(p,'DetailData','DetailData1',5,ds='Izmer')
table(d,[(60,'[Izmer."NAME_NP"]'),(30,'[Izmer."N_PREDEL"]'),(30,'[Izmer."V_PREDEL"]'),(35,'[Izmer."NAME_EI"]'),(35,'[Izmer."NAME_KT"]')],0,5,size=8,stretch='max')
hp=band(p,'Header','Header2',17)
memo(hp,0,4,190,6,'Сведения о поверках',size=10,style='b')
table(hp,[(25,'Дата поверки'),(38.3,'Заключение'),(25,'Дата поверки'),(38.4,'Заключение'),(25,'Дата поверки'),(38.3,'Заключение')],11,6,size=8,style='b',align='center')
mp=band(p,'MasterData','MasterData2',5,ds='Pov')
table(mp,[(25,'[Pov."Dat_Pov1"]'),(38.3,'[Pov."Zakl_Pov1"]'),(25,'[Pov."Dat_Pov2"]'),(38.4,'[Pov."Zakl_Pov2"]'),(25,'[Pov."Dat_Pov3"]'),(38.3,'[Pov."Zakl_Pov3"]')],0,5,size=8,stretch='max')
hr=band(p,'Header','Header3',19)
memo(hr,0,4,190,6,'Сведения о ремонтах',size=10,style='b')
table(hr,[(22,'Дата ремонта'),(40,'Место ремонта'),(45,'Причина'),(58,'Описание'),(25,'Стоимость')],11,8,size=8,style='b',align='center',valign='center')
mr=band(p,'MasterData','MasterData3',5,ds='Rem')
table(mr,[(22,'[Rem."Dat_Rem"]'),(40,'[Rem."Mest_Rem"]'),(45,'[Rem."Prich_Rem"]'),(58,'[Rem."Opis_Rem"]'),(25,'[Rem."Stoim_Rem"]')],0,5,size=8,stretch='max')
s=band(p,'ReportSummary','ReportSummary1',16)
memo(s,0,8,110,6,'Карточку составил: [FIOUser]',size=9)
memo(s,110,8,80,6,'«[TekDen]» [TekMes] [TekGod] г.',size=9,align='right')
footer(p); write(t,'kart.fr3')

# --- verification schedule
t=T('frxReport_GrafPov','График поверки средств измерений на [GodPoverki] год'); p=t.page(landscape=True)
b=band(p,'ReportTitle','ReportTitle1',36)
memo(b,0,0,140,5,'[NAZVAMest]',size=9,style='b')
memo(b,0,5,140,5,'[ADRESSMest]',size=8)
memo(b,0,10,140,5,'Тел.: [TELMest]   Факс: [FAXMest]   E-mail: [EMAILMest]',size=8)
memo(b,0,18,277,7,'ГРАФИК ПОВЕРКИ СРЕДСТВ ИЗМЕРЕНИЙ НА [GodPoverki] ГОД',size=12,style='b',align='center')
memo(b,0,26,277,6,'Вид измерений: [OsnVidSI]',size=9,align='center')
cols=[(8,'№'),(55,'Наименование СИ'),(30,'Тип'),(30,'Заводской номер'),(40,'Диапазон измерений'),(20,'Класс точности'),(15,'Период, мес.'),(20,'Дата последней поверки'),(34,'Место поверки'),(25,'Сроки поверки')]
h=band(p,'Header','Header1',12)
table(h,cols,0,12,size=7,style='b',align='center',valign='center')
m=band(p,'MasterData','MasterData1',5,ds='GrafPov')
table(m,[(8,'[Line]'),(55,'[GrafPov."Naim_SI"]'),(30,'[GrafPov."Tip_SI"]'),(30,'[GrafPov."ZAV_NOM"]'),(40,'[GrafPov."N_predel"] - [GrafPov."V_predel"][GrafPov."DopIzm"]'),(20,'[GrafPov."Klass"]'),(15,'[GrafPov."PERIOD"]'),(20,'[GrafPov."DAT_POV"]'),(34,'[GrafPov."Mest_pov"]'),(25,'[GrafPov."Sroki_Pov"]')],0,5,size=8,stretch='max',blank=('[GrafPov."N_predel"] - [GrafPov."V_predel"][GrafPov."DopIzm"]',))
s=band(p,'ReportSummary','ReportSummary1',14)
memo(s,0,7,200,6,'Ответственный за метрологическое обеспечение: ______________________',size=9)
footer(p); write(t,'grafpov.fr3')

# --- maintenance schedule
t=T('frxReport_GrafTO','График ТО средств измерений на [GodTO] год'); p=t.page(landscape=True)
varnames=['FIOUser','FIOUserKr','TELUser','DOLZNUser','POLN_DOLZUser','NAZVAMest','DOL_RUKVDMest','FIO_RUKVDMest','FIO_RUKVDKRMest','ADRESSMest','TELMest','FAXMest','EMAILMest','BANKMest','ADRBANKMest','SCHETMest','KSCHETMest','INNMest','KPPMest','BIKMest','MFOMest','OKVEDMest','SVID_REGMest','PRIMMest','GodPoverki','GodTO','TekGod','BudGod','TekDen','TekMes']+['Kl_'+x for x in 'KratNn PolnNn DolzRuk FIORuk FIORukKr DolzKL FIOKL FIOKLKr Adres Tel Fax Email Bank AdrBank Scet KScet MFO INN KPP BIK OKVED SvidReg Prim'.split()]+['SUM_STOIM_REM','SUM_STOIM_POV','SUM_NACH_STOIM']
samples={'GodPoverki':'2024','GodTO':'2024','TekGod':'2024','BudGod':'2025','TekDen':'01','TekMes':'января','NAZVAMest':'Предприятие','FIO_RUKVDKRMest':'Руководитель И.О.','SUM_STOIM_REM':'0','SUM_STOIM_POV':'0','SUM_NACH_STOIM':'0'}
t.vars=[(v,samples.get(v,v)) for v in varnames]
b=band(p,'ReportTitle','ReportTitle1',38)
memo(b,197,0,80,5,'УТВЕРЖДАЮ',size=9,style='b')
memo(b,197,5,80,5,'[DOL_RUKVDMest]',size=8)
memo(b,197,10,80,5,'______________ [FIO_RUKVDKRMest]',size=8)
memo(b,0,0,150,5,'[NAZVAMest]',size=9,style='b')
memo(b,0,5,150,5,'[ADRESSMest]',size=8)
memo(b,0,20,277,7,'ГРАФИК ТЕХНИЧЕСКОГО ОБСЛУЖИВАНИЯ СРЕДСТВ ИЗМЕРЕНИЙ НА [GodTO] ГОД',size=12,style='b',align='center')
months=['Янв','Фев','Мар','Апр','Май','Июн','Июл','Авг','Сен','Окт','Ноя','Дек']
cols=[(8,'№'),(45,'Наименование СИ'),(22,'Заводской номер'),(30,'Место установки'),(30,'Вид СИ'),(16,'Объём ТО')]+[(10.5,m_) for m_ in months]
h=band(p,'Header','Header1',10)
table(h,cols,0,10,size=7,style='b',align='center',valign='center')
m=band(p,'MasterData','MasterData1',5,ds='GrafPov')
x=table(m,[(8,'[Line]'),(45,'[GrafPov."Naim_SI"]'),(22,'[GrafPov."ZAV_NOM"]'),(30,'[GrafPov."Mest_Ust"]')],0,5,size=8,stretch='max')
memo(m,x,0,30,5,'[GrafPov."Vid_SI"]',size=8,frame='LTRB',stretch='max',maxlen=255); x+=30
memo(m,x,0,16,5,'[GrafPov."SumOBEM_TO"]',size=8,frame='LTRB',stretch='max',align='right'); x+=16
for i in range(12):
    memo(m,x,0,10.5,5,'[GrafPov."TO_M%02d"]'%(i+1),size=6,frame='LTRB',stretch='max',align='center'); x+=10.5
s=band(p,'ReportSummary','ReportSummary1',18)
memo(s,0,3,277,5,'Количество ТО по видам: ТО-0: [Kol_TO0]; ТО-1: [Kol_TO1]; ТО-2: [Kol_TO2]; ТО-3: [Kol_TO3]; ТО-4: [Kol_TO4]; ТО-5: [Kol_TO5]',size=8)
memo(s,0,9,277,5,'Общий объём ТО: [ObsOBEM_TO]',size=8)
footer(p); write(t,'grafto.fr3')

# --- event log
t=T('frxReport_Log','[NameList]'); p=t.page()
b=band(p,'ReportTitle','ReportTitle1',10)
memo(b,0,0,190,7,'[NameList]',size=12,style='b',align='center')
h=band(p,'Header','Header1',6)
table(h,[(10,'№'),(35,'[LogKolon1]'),(35,'[LogKolon2]'),(45,'[LogKolon3]'),(65,'[LogKolon4]')],0,6,size=8,style='b',align='center')
m=band(p,'MasterData','MasterData1',5,ds='Log')
table(m,[(10,'[Line]'),(35,'[Log."VREM"]'),(35,'[Log."NAMECOMP"]'),(45,'[Log."FIOKR"]'),(65,'[Log."DEYSTV"]')],0,5,size=8,stretch='max')
footer(p); write(t,'log.fr3')

# --- additional report: an empty page
t=T('frxReport_DOA','[NameList]'); p=t.page(); write(t,'doa.fr3')
