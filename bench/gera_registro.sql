-- A registry of items for the list benchmarks (1,000,000 unless the psql
-- variable tamanho says otherwise), in a database that already holds the
-- schema and the demo data (db/apply --demo):
--   per million, 600,000 materials, 250,000 products (one sales product
--   each) and 150,000 services, codes from 1000001 on (at most 8,000,000
--   items), the kinds interleaved as a registry grows, spread over the active family/group pairs the demo login maintains; about
--   3% blocked. Names come from word lists, so a search
--   such as '%PARAF%' finds some thousands of rows.
--
--   psql -X -v ON_ERROR_STOP=1 [-v tamanho=3000000] -f bench/gera_registro.sql
--
-- Runs again from scratch: the items of the range are removed first.

\if :{?tamanho}
\else
\set tamanho 1000000
\endif
\timing on
SELECT setseed(0.42);
-- A load, not users' changes: no auditing rows for it (as the owner or an
-- administrator only).
SELECT korva.desliga_auditoria();

DELETE FROM korva_mat.historico_bloqueio_material WHERE codigo_material BETWEEN 1000001 AND 9000000;
DELETE FROM korva_mat.estoque WHERE codigo_material BETWEEN 1000001 AND 9000000;
DELETE FROM korva_ven.produto WHERE codigo_material BETWEEN 1000001 AND 9000000;
DELETE FROM korva_mat.material WHERE codigo_material BETWEEN 1000001 AND 9000000;

CREATE TEMPORARY TABLE gera_palavras (tipo varchar(1), lista text[], qualificadores text[], medidas text[]);
INSERT INTO gera_palavras VALUES
('M',
 ARRAY['PARAFUSO','PORCA','ARRUELA','REBITE','PINO','BUCHA','ROLAMENTO','CORREIA','POLIA','ENGRENAGEM',
       'MANCAL','RETENTOR','ANEL','JUNTA','GAXETA','MANGUEIRA','CONEXAO','LUVA','JOELHO','NIPLE',
       'VALVULA','REGISTRO','TUBO','CHAPA','BARRA','CANTONEIRA','PERFIL','CABO','FIO','DISJUNTOR',
       'CONTATOR','RELE','FUSIVEL','TOMADA','PLUGUE','LAMPADA','REATOR','SENSOR','MOTOR','BOMBA',
       'FILTRO','ELEMENTO','OLEO','GRAXA','LUBRIFICANTE','SOLVENTE','TINTA','PRIMER','THINNER','LIXA',
       'DISCO','BROCA','SERRA','LAMINA','FACA','CHAVE','ALICATE','MARTELO','TRENA','ESCOVA',
       'VASSOURA','RODO','PANO','SACO','CAIXA','FITA','ETIQUETA','PAPEL','CANETA','CADERNO',
       'PASTA','GRAMPO','CLIPE','ENVELOPE','TONER','CARTUCHO','CAPACETE','OCULOS','PROTETOR','BOTINA'],
 ARRAY['SEXTAVADO','INOX','ZINCADO','GALVANIZADO','REFORCADO','INDUSTRIAL','COMUM','ESPECIAL',
       'BLINDADO','PLASTICO','ACO CARBONO','LATAO','BORRACHA','NYLON','ALUMINIO','CERAMICO'],
 ARRAY['M6','M8','M10','M12','1/4','3/8','1/2','3/4','1 POL','2 POL','10MM','20MM','50MM','100MM','1L','5L','20L','G','M','P']),
('P',
 ARRAY['PICANHA','CONTRAFILE','ALCATRA','MAMINHA','FRALDINHA','COSTELA','ACEM','PALETA','MUSCULO','PATINHO',
       'COXAO MOLE','COXAO DURO','LAGARTO','CUPIM','FILE MIGNON','CONTRA FILE','CHARQUE','LINGUICA','SALSICHA',
       'MORTADELA','HAMBURGUER','ALMONDEGA','BACON','PRESUNTO','APRESUNTADO','SALAME','COPA','LOMBO','PERNIL',
       'CARNE MOIDA'],
 ARRAY['BOVINO','BOVINA','SUINO','SUINA','DEFUMADO','RESFRIADO','CONGELADO','TEMPERADO','FATIADO','EM CUBOS'],
 ARRAY['1KG','500G','2KG','5KG','CX 10KG','CX 20KG','PECA','BANDEJA','VACUO','GRANEL']),
('S',
 ARRAY['MANUTENCAO','CALIBRACAO','LIMPEZA','CONSULTORIA','TREINAMENTO','INSPECAO','AUDITORIA','TRANSPORTE',
       'LOCACAO','INSTALACAO','REFORMA','PINTURA','DEDETIZACAO','VIGILANCIA','ANALISE LABORATORIAL',
       'ASSESSORIA','PROJETO','MONTAGEM','DESMONTAGEM','REPARO','USINAGEM','SOLDAGEM','ISOLAMENTO','FRETE',
       'ARMAZENAGEM'],
 ARRAY['PREVENTIVA','CORRETIVA','MENSAL','ANUAL','EMERGENCIAL','PROGRAMADA','TECNICA','ELETRICA',
       'MECANICA','HIDRAULICA','PREDIAL','AMBIENTAL'],
 ARRAY['DE COMPRESSORES','DE CAMARAS FRIAS','DE BALANCAS','DE CALDEIRAS','DE EMPILHADEIRAS','DE TELHADOS',
       'DE PISOS','DE REDES','DE SISTEMAS','DE VEICULOS','NR-10','NR-12','NR-35','ISO 9001']);

-- Per kind: the groups of its families that the demo maintains.
CREATE TEMPORARY TABLE gera_faixas AS
SELECT t.tipo,
       array_agg(gu.codigo_familia ORDER BY gu.codigo_familia, gu.codigo_grupo) AS familias,
       array_agg(gu.codigo_grupo ORDER BY gu.codigo_familia, gu.codigo_grupo) AS grupos
  FROM (VALUES ('M', ARRAY[1, 2, 5]),
               ('P', ARRAY[3]),
               ('S', ARRAY[4])) AS t (tipo, familias_do_tipo)
  JOIN korva_mat.grupo_usuario gu
    ON gu.usuario = 'DEMO' AND gu.manutencao = 1 AND gu.codigo_familia = ANY (t.familias_do_tipo)
  JOIN korva_mat.grupo g
    ON g.codigo_familia = gu.codigo_familia AND g.codigo_grupo = gu.codigo_grupo AND g.ativo = 1
 GROUP BY t.tipo;

INSERT INTO korva_mat.material (
       codigo_material, codigo_grupo, codigo_familia, codigo_identificacao, codigo_unidade_medida, nome,
       xyz, estoque_minimo, estoque_maximo, periodo_utilizacao, lead_time, aplicacao_direta, reducao_icms,
       codigo_almoxarifado, tipo_material, forma_compra, permitir_alteracao_compra, minimo_participante,
       preco_vista, preco_prazo, preco_atacado, custo_mercado, peso_liquido, peso_bruto,
       utiliza_lote_validade, durabilidade_epi, tipo_validacao_durabilidade, lote_economico,
       habilita_faturamento, id_tipo_item_efd, destaca_ipi_base_calculo_icms, papel_imune,
       padrao_codigo_barra, situacao)
SELECT x.codigo, f.grupos[x.g], f.familias[x.g], fa.codigo_identificacao, fa.codigo_unidade_medida,
       left(p.lista[1 + (x.h % array_length(p.lista, 1))] || ' ' ||
            p.qualificadores[1 + ((x.h / 97) % array_length(p.qualificadores, 1))] || ' ' ||
            p.medidas[1 + ((x.h / 7919) % array_length(p.medidas, 1))] || ' ' ||
            upper(substr(md5(x.codigo::text), 1, 5)), 100),
       'X', 0, 0, 'C', 0, CASE x.tipo WHEN 'S' THEN 1 ELSE 0 END, 0,
       fa.codigo_almoxarifado, x.tipo, 'PC', 'N', 3,
       0, 0, 0, round((x.h % 100000) / 100.0, 2),
       CASE x.tipo WHEN 'S' THEN 0 ELSE 1 + (x.h % 50) / 10.0 END,
       CASE x.tipo WHEN 'S' THEN 0 ELSE 1.1 + (x.h % 50) / 10.0 END,
       CASE x.tipo WHEN 'P' THEN 'S' ELSE 'N' END, 0, 'M', 1,
       0, fa.id_tipo_item_efd, 0, 0,
       CASE x.tipo WHEN 'M' THEN 'UI' END,
       CASE WHEN x.h % 100 < 3 THEN 'B' ELSE 'D' END
  FROM (SELECT k.codigo, k.tipo, k.h, 1 + ((k.i / 20) % array_length(f.grupos, 1)) AS g
          FROM (SELECT i, 1000001 + i AS codigo, (random() * 2147483647)::bigint AS h,
                       CASE WHEN i % 20 < 12 THEN 'M' WHEN i % 20 < 17 THEN 'P' ELSE 'S' END AS tipo
                  FROM generate_series(0, :tamanho - 1) AS i) AS k
          JOIN gera_faixas f ON f.tipo = k.tipo) AS x
  JOIN gera_faixas f ON f.tipo = x.tipo
  JOIN gera_palavras p ON p.tipo = x.tipo
  JOIN korva_mat.familia fa ON fa.codigo_familia = f.familias[x.g];

-- One sales product per product item, with the item's code.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao,
                               descricao_faturamento, codigo_unidade_medida, principal, tipo, situacao,
                               codigo_almoxarifado, peso_bruto, peso_liquido, quantidade_caixa)
SELECT m.codigo_material, m.codigo_material::text, m.codigo_material, m.nome, left(m.nome, 60),
       m.codigo_unidade_medida, 1, 'U', 0, m.codigo_almoxarifado, m.peso_bruto, m.peso_liquido, 1
  FROM korva_mat.material m
 WHERE m.codigo_material BETWEEN 1000001 AND 9000000
   AND m.tipo_material = 'P';

SELECT setval('korva_mat.sq_codigo_material',
              greatest((SELECT max(codigo_material) FROM korva_mat.material), 10000)::bigint);
SELECT setval('korva_ven.sq_produto',
              greatest((SELECT max(sequencial_produto) FROM korva_ven.produto), 10000)::bigint);

-- Every table: the small registries too, whose estimates steer the joins.
ANALYZE;

SELECT tipo_material, situacao, count(*) FROM korva_mat.material
 WHERE codigo_material BETWEEN 1000001 AND 9000000 GROUP BY 1, 2 ORDER BY 1, 2;
SELECT count(*) AS "PARAF" FROM korva_mat.material WHERE nome LIKE '%PARAF%';
