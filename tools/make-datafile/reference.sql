-- Reference rows delivered with the data file.

INSERT INTO t_year_dm (year, version_id) VALUES ('2007年版', '2007');
INSERT INTO t_year_dm (year, version_id) VALUES ('2005年版', '2005');
INSERT INTO t_year_dm (year, version_id) VALUES ('2019年版', '2019');
INSERT INTO t_year_dm (year, version_id) VALUES ('小企业会计准则', '2013');

INSERT INTO t_month_dm (season_id, month_range) VALUES ('1', '1-3');
INSERT INTO t_month_dm (season_id, month_range) VALUES ('2', '1-6');
INSERT INTO t_month_dm (season_id, month_range) VALUES ('3', '1-9');
INSERT INTO t_month_dm (season_id, month_range) VALUES ('4', '1-12');

-- One template per version and industry category.
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (1, '2007', '1', 'report2007_1.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (2, '2007', '2', 'report2007_2.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (3, '2007', '3', 'report2007_3.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (4, '2005', '1', 'report2005_1.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (5, '2005', '2', 'report2005_2.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (6, '2005', '3', 'report2005_3.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (7, '2019', '1', 'report2019_1.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (8, '2019', '2', 'report2019_2.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (9, '2019', '3', 'report2019_3.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (10, '2013', '1', 'report2013_1.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (11, '2013', '2', 'report2013_2.xlsx', '1');
INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) VALUES (12, '2013', '3', 'report2013_3.xlsx', '1');

-- Main products of industrial enterprises.
INSERT INTO t_cy (id, hy, cymc) VALUES (1, '1', '钢材');
INSERT INTO t_cy (id, hy, cymc) VALUES (2, '1', '水泥');
INSERT INTO t_cy (id, hy, cymc) VALUES (3, '1', '化肥');
INSERT INTO t_cy (id, hy, cymc) VALUES (4, '1', '纺织品');
INSERT INTO t_cy (id, hy, cymc) VALUES (5, '1', '机械设备');
INSERT INTO t_cy (id, hy, cymc) VALUES (6, '1', '电子产品');
INSERT INTO t_cy (id, hy, cymc) VALUES (7, '1', '汽车零部件');
INSERT INTO t_cy (id, hy, cymc) VALUES (8, '1', '食品');
INSERT INTO t_cy (id, hy, cymc) VALUES (9, '1', '药品');
INSERT INTO t_cy (id, hy, cymc) VALUES (10, '1', '塑料制品');
INSERT INTO t_cy (id, hy, cymc) VALUES (11, '1', '造纸及纸制品');
INSERT INTO t_cy (id, hy, cymc) VALUES (12, '1', '有色金属');
INSERT INTO t_cy (id, hy, cymc) VALUES (13, '1', '电力');
INSERT INTO t_cy (id, hy, cymc) VALUES (14, '1', '煤炭');
INSERT INTO t_cy (id, hy, cymc) VALUES (15, '1', '卷烟');
INSERT INTO t_cy (id, hy, cymc) VALUES (16, '1', '酒及饮料');
INSERT INTO t_cy (id, hy, cymc) VALUES (17, '1', '服装');
INSERT INTO t_cy (id, hy, cymc) VALUES (18, '1', '家用电器');
INSERT INTO t_cy (id, hy, cymc) VALUES (19, '1', '建筑材料');
INSERT INTO t_cy (id, hy, cymc) VALUES (20, '1', '其他工业产品');

-- Main products of real-estate enterprises.
INSERT INTO t_cy (id, hy, cymc) VALUES (21, '2', '住宅');
INSERT INTO t_cy (id, hy, cymc) VALUES (22, '2', '商业用房');
INSERT INTO t_cy (id, hy, cymc) VALUES (23, '2', '写字楼');
INSERT INTO t_cy (id, hy, cymc) VALUES (24, '2', '别墅');
INSERT INTO t_cy (id, hy, cymc) VALUES (25, '2', '经济适用房');
INSERT INTO t_cy (id, hy, cymc) VALUES (26, '2', '车库及车位');
INSERT INTO t_cy (id, hy, cymc) VALUES (27, '2', '厂房及仓库');
INSERT INTO t_cy (id, hy, cymc) VALUES (28, '2', '其他房地产');
